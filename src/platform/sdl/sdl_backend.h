#pragma once

// The real devices: one resizable SDL2 window with its renderer, the audio
// device pulling the engine's mixer, keyboard, mouse, touch and game
// controllers. Everything SDL stays in this folder; the engine sees only the
// Backend interface.
//
// Frame pacing: with vsync available (and a target frame rate of 0 or at
// least the display's refresh rate) presenting the frame paces the loop;
// otherwise the loop sleeps until the next frame of the target rate (the
// display's refresh rate, or 60, when no target is set). Frame times come
// from the steady (monotonic) clock.
//
// Audio: 48 kHz stereo float with a 512-frame buffer requested (smaller ones
// underrun on a loaded machine behind a sound server); the driver, the buffer
// obtained and its latency are logged. At the start of every frame the mixer
// is told which frame of the stream the listener hears (the device's
// PlayClock, from its callbacks' cadence), so the music clock a match follows
// is what the device has played. Underruns are counted, logged and offered to
// the run report under "audio" with the driver. Without a device (none present,
// SDL_AUDIODRIVER naming one that does not open, or SDL_AUDIODRIVER=dummy)
// the game runs silent and the main thread mixes and discards audio up to
// the steady clock's time at the start of every frame, so the audio clock
// and scheduled sounds advance in real time. (SDL's own dummy driver is not
// used: it paces its callback by sleeping, and its clock lags and jitters.)
//
// Options read from engine.options() when the config leaves them unset:
//   --screenshot FILE.png  when the backend detaches (the game quits), the
//                          last frame drawn is written to FILE.png
//   --no-vsync             pace by sleeping even when vsync is available
//   --audio-buffer FRAMES  the device buffer to ask for (64 to 8192); else
//                          the stored "AudioBufferFrames", else 512

#include <bitset>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/draw_list.h"
#include "platform/input/input.h"
#include "platform/sdl/audio_device.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Joystick SDL_Joystick;
union SDL_Event;

namespace ac {
struct InputScript;
struct ScriptedEvent;
}  // namespace ac

namespace ac::sdl {

class TextureCache;
class TextRenderer;
class FrameRenderer;

// Whether OpenURL hands `url` to the desktop: only http(s) links without
// spaces or control characters. A configured link that names a file, a
// program or another scheme is refused (and logged) instead.
bool IsWebLink(std::string_view url);

// Whether the device folder `dev` (/dev) holds a node a GPU's OpenGL draws
// through: a DRM card or render node, or one of the vendor nodes drivers that
// bypass DRM open. Without any, OpenGL on this machine can only be a software
// rasteriser.
bool HasGpuDeviceNode(const std::filesystem::path& dev);

inline constexpr int kDefaultAudioBufferFrames = 512;

struct SdlBackendConfig {
    std::string title = "Arrow Clash";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    std::filesystem::path screenshot;  // empty: from the "screenshot" option, if any
    int audioBufferFrames = 0;         // 0: from the option, the store, or kDefaultAudioBufferFrames
    bool captureFrames = false;        // from the first frame (the loading indicator) on; see SetCaptureFrames
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(SdlBackendConfig config = {});
    ~SdlBackend() override;

    std::string_view name() const override { return "sdl"; }
    void Attach(Engine& engine) override;
    void Detach() override;
    double WaitForNextFrame(const Time& time) override;
    double Now() const override;
    void PollEvents(Input& input) override;
    void Render(Engine& engine) override;
    ScreenState ApplyScreen(const ScreenState& wanted) override;
    DisplayInfo Display() const override;
    void OpenURL(const std::string& url) override;

    // Replays a scripted input (times in seconds since start, see
    // platform/input/input_script.h) as real SDL events: each is pushed into SDL's
    // queue in the first frame at or after its time and then goes the way a
    // device event goes (key map, window to layout coordinates, fingers).
    void SetInputScript(const InputScript& script) override;

    // --- state for tests and diagnostics ---
    bool attached() const { return window_ != nullptr; }
    bool vsync() const { return vsyncActive_; }
    const std::string& rendererName() const { return rendererName_; }
    const AudioDevice& audioDevice() const { return audio_; }
    bool audioSilent() const { return !audio_.open(); }
    // Keep a copy of every frame drawn (read back before it is presented).
    void SetCaptureFrames(bool capture) { captureFrames_ = capture; }
    // The last captured frame as 0xRRGGBB pixels, row by row; empty if none.
    const std::vector<std::uint32_t>& capturedPixels() const { return captured_; }
    int capturedWidth() const { return capturedWidth_; }
    int capturedHeight() const { return capturedHeight_; }
    // Writes the last captured frame as PNG; false if none or on failure.
    bool SaveCapturedFrame(const std::filesystem::path& file) const;
    const DrawList& lastDrawList() const { return list_; }
    int lastDrawCalls() const;
    // Frames of the loading indicator presented so far.
    int loadingFramesShown() const { return loadingFrames_; }
    // While attached; benchmarks switch its paths to compare them.
    FrameRenderer* frameRenderer() { return frame_.get(); }
    TextureCache* textureCache() { return textures_.get(); }
    // The layout placement in the window as it is now.
    LayoutViewport viewport() const;
    void ResizeWindow(int width, int height);
    // The window's size in screen pixels as the window system has it now.
    std::pair<int, int> windowSize() const;
    // Whether the window is in one of the full-screen modes now.
    bool windowFullScreen() const;
    std::vector<std::string> openedUrls() const { return urls_; }

private:
    void HandleEvent(const SDL_Event& event, Input& input);
    void QueueKey(Input& input, Key key, bool down);
    // Devices: opened on arrival under the lowest free device number.
    void OpenDevice(int deviceIndex, Input& input);
    void CloseDevice(int instanceId, Input& input);
    int DeviceSlot(int instanceId, bool controller) const;
    Vec2 WindowToReference(float x, float y) const;
    int PointerForFinger(std::int64_t finger, bool allocate);
    void StepSilentAudio();
    void PushScripted();
    void PushKey(Key key, bool down);
    void PushPointer(Vec2 reference, int pointerId, int type);
    void CheckVsyncPaces(double elapsed);
    void LogUnderruns(double now);
    int AudioBufferFrames(Engine& engine) const;
    void Capture();
    void ShowLoading();
    void FinishImages(Engine& engine);

    SdlBackendConfig config_;
    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<FrameRenderer> frame_;
    AudioDevice audio_;
    std::vector<float> silentBuffer_;
    std::int64_t silentFramesMixed_ = 0;
    double silentStart_ = 0.0;
    DrawList list_;
    DrawList loading_;
    double loadingStart_ = 0.0;
    double loadingShown_ = -1.0;  // Now() of the last indicator frame
    int loadingFrames_ = 0;
    bool sceneFrameLogged_ = false;
    std::int64_t imagesOfLoad_ = -1;  // the scene load whose images were fetched
    bool laterImagesDue_ = false;     // the images a new scene may show later are to be fetched
    struct OpenedDevice {
        int slot = 0;
        SDL_GameController* pad = nullptr;  // a game controller; else a plain joystick
        SDL_Joystick* joystick = nullptr;
    };
    std::map<int, OpenedDevice> devices_;  // by SDL's instance id
    // Scripted device events and pad keys, handed straight to the input at
    // the next poll: SDL has no device to send them from.
    std::vector<ScriptedEvent> scriptedDevice_;
    std::bitset<kKeyCount> held_;      // keys this backend reported down and not up yet
    double eventTime_ = kNoEventTime;  // Now() of the event being handled
    std::int64_t underrunsLogged_ = 0;
    double nextUnderrunLog_ = 0.0;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id (0, 1, 2, ...)
    std::chrono::steady_clock::time_point start_;
    double lastFrame_ = 0.0;
    double nextFrame_ = 0.0;
    int refreshRate_ = 60;
    bool vsyncActive_ = false;
    int vsyncChecked_ = 0;
    double vsyncProbeSeconds_ = 0.0;
    bool sdlStarted_ = false;
    bool captureFrames_ = false;
    std::filesystem::path screenshot_;
    std::vector<std::uint32_t> captured_;
    int capturedWidth_ = 0;
    int capturedHeight_ = 0;
    std::string rendererName_;
    ScreenState screen_;
    std::vector<std::string> urls_;
    std::vector<ScriptedEvent> script_;
    std::size_t nextScripted_ = 0;
    std::vector<ScriptedEvent> releaseNext_;  // presses and clicks to let go next frame
};

}  // namespace ac::sdl

namespace ac {

// The window backend for the app; nullptr when there is no display to open a
// window on: SDL cannot start its video, or starts it only on a driver that
// shows nothing (offscreen, dummy) that SDL_VIDEODRIVER did not ask for. What
// was found then goes to `why` when given, else to the log.
std::unique_ptr<Backend> MakeSdlBackend(sdl::SdlBackendConfig config = {}, std::string* why = nullptr);

}  // namespace ac
