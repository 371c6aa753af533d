#pragma once

// The deterministic backend: no window, no sound device. Every frame lasts
// exactly 1/fps seconds of simulated time (unless a stall is asked for), and
// the mixer is stepped in lockstep: at the start of frame n it has mixed
// exactly round(n / fps * rate) sample frames, so the audio clock equals
// simulated time. The samples are mixed only when something listens (a
// capture or an output file); otherwise the mixer keeps time without
// decoding a clip. Scripted input
// (input_script.h) is delivered in the first frame at or after each event's
// time. Rendering keeps the render/UI model as it is (nothing is drawn);
// screen changes and opened links are recorded for tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/headless/wav_writer.h"
#include "platform/input/input_script.h"

namespace ac {

class Mixer;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(int fps = 120);

    // Replaces the script; events before the current time are delivered in
    // the next frame.
    void SetScript(InputScript script);
    // The next frame lasts `seconds` instead of 1/fps (a stall, a slow
    // device); the clock and the audio advance by that much.
    void StallNextFrame(double seconds) { stall_ = seconds; }
    // Keeps every mixed sample (interleaved stereo) for inspection. Set before
    // the engine starts, so clips are preloaded for mixing.
    void SetAudioCapture(bool on);
    // Writes the mix to `file` as a WAV file (32-bit float stereo at the
    // mixer's rate) from the engine's start to its end. Set before the engine
    // starts; a file that cannot be created is logged and nothing is written.
    void SetAudioOut(std::filesystem::path file) { audioOutPath_ = std::move(file); }
    const std::vector<float>& capturedAudio() const { return captured_; }
    void ClearCapturedAudio() { captured_.clear(); }

    int fps() const { return fps_; }
    std::int64_t frames() const { return frames_; }
    std::int64_t renders() const { return renders_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    const std::vector<ScreenState>& screenChanges() const { return screens_; }
    // The display this backend pretends to run on: 1920 x 1080 without touch
    // unless a test says otherwise.
    void SetDisplay(DisplayInfo display) { display_ = display; }

    std::string_view name() const override { return "headless"; }
    void Attach(Engine& engine) override;
    void Detach() override;
    double WaitForNextFrame(const Time& time) override;
    double Now() const override;
    void PollEvents(Input& input) override;
    void SetInputScript(const InputScript& script) override { SetScript(script); }
    void Render(Engine& engine) override;
    ScreenState ApplyScreen(const ScreenState& wanted) override;
    void OpenURL(const std::string& url) override;
    DisplayInfo Display() const override { return display_; }

private:
    void MixUpTo(std::int64_t targetFrames);
    bool listening() const { return captureAudio_ || audioOut_.open(); }
    // The tap point of a tap, press_on or release_on; a script error if none.
    std::optional<Vec2> ResolveTarget(const ScriptedEvent& e);

    int fps_;
    Engine* engine_ = nullptr;
    Mixer* mixer_ = nullptr;
    std::int64_t frames_ = 0;
    std::int64_t regularFrames_ = 0;  // frames of exactly 1/fps
    double stalledSeconds_ = 0.0;     // the other frames' total
    double stall_ = -1.0;             // next frame's length when >= 0
    std::int64_t renders_ = 0;
    InputScript script_;
    std::size_t nextEvent_ = 0;
    std::vector<Key> releaseKeys_;              // presses to let go next frame
    std::vector<ScriptedEvent> releaseClicks_;  // clicks to let go next frame
    std::vector<float> buffer_;
    std::vector<float> captured_;
    bool captureAudio_ = false;
    std::filesystem::path audioOutPath_;
    WavWriter audioOut_;
    std::vector<std::string> urls_;
    std::vector<ScreenState> screens_;
    DisplayInfo display_{1920, 1080, false};
};

}  // namespace ac
