#pragma once

// The game in a browser page: the SDL backend drawing into the page's canvas
// (WebGL), with what a page does differently. The browser calls each frame
// when the display is due (never a sleep); the canvas fills the page, so the
// page, not a stored resolution, decides its size, and full screen is the
// page's own (granted only during a tap or a key press); touch controls show
// where the browser reports a touch screen; the data folder lives in the
// browser's storage and is copied there at every store Save; the audio
// buffer defaults to 2,048 frames (smaller ones underrun behind the browser's
// audio thread).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/backend.h"

namespace ac::sdl {
class SdlBackend;
}

namespace ac::web {

inline constexpr int kDefaultAudioBufferFrames = 2048;

class WebBackend final : public Backend {
public:
    WebBackend();
    ~WebBackend() override;

    std::string_view name() const override { return "web"; }
    void Attach(Engine& engine) override;
    void Detach() override;
    double WaitForNextFrame(const Time& time) override;
    double Now() const override;
    void PollEvents(Input& input) override;
    void SetInputScript(const InputScript& script) override;
    void Render(Engine& engine) override;
    ScreenState ApplyScreen(const ScreenState& wanted) override;
    DisplayInfo Display() const override;
    void OpenURL(const std::string& url) override;
    // The page fetches each song's audio after the start; this puts the
    // folder first and answers the page's progress on it.
    float FetchAssets(std::string_view folder) override;

    sdl::SdlBackend& window() { return *window_; }
    Engine* engine() const { return engine_; }

private:
    std::unique_ptr<sdl::SdlBackend> window_;
    Engine* engine_ = nullptr;
};

// Calls `frame` once per animation frame of the page until it returns false,
// then `done`. Returns at once: the page's event loop drives the frames.
void RunEachAnimationFrame(std::function<bool()> frame, std::function<void()> done);

// Tells the page that the game ended (the quit entry, or the run's end) with
// its exit code; the page leaves or offers to start again.
void NotifyExit(int code);

}  // namespace ac::web
