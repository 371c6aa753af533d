#pragma once

// The one seam between the engine and the devices. The app picks a backend
// (headless for tests and batch runs, SDL for the window) and hands it to the
// Engine, which calls it from its frame loop on the main thread:
//
//   Attach(engine)        once, when the engine's services exist: open the
//                         audio device on engine.audio() (or plan to step it)
//   per frame:
//     WaitForNextFrame()  block until the next frame is due (pace to
//                         time.targetFrameRate() or vsync); return the real
//                         seconds since the previous frame (the engine caps
//                         it). The headless backend returns 1/fps and mixes
//                         exactly that much audio, so the audio clock equals
//                         simulated time.
//     PollEvents(input)   move device events into input.Queue*(); a closed
//                         window calls engine.RequestQuit()
//     ... the frame's phases ...
//     Render(engine)      draw the loaded scenes (the render/ and ui/ model)
//   Detach()              before the services go: close the audio device so
//                         its callback stops touching the mixer
// Now() is the backend's monotonic clock in seconds since Attach (simulated
// in headless runs); Time::realtimeSinceStartup reads it.

#include <string>
#include <string_view>

namespace ac {

class Engine;
class Input;
class Time;

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

struct ScreenState {
    int width = 1280;
    int height = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
    bool fullScreen() const { return mode != FullScreenMode::Windowed; }
    bool operator==(const ScreenState&) const = default;
};

// The screen the game runs on: the desktop's own size in pixels and whether
// a touch screen is attached. The settings screen offers resolutions up to
// this size; touch controls show themselves on a touch device.
struct DisplayInfo {
    int width = 1280;
    int height = 720;
    bool touchScreen = false;
    bool operator==(const DisplayInfo&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::string_view name() const = 0;

    virtual void Attach(Engine& engine) = 0;
    virtual void Detach() = 0;

    virtual double WaitForNextFrame(const Time& time) = 0;
    virtual double Now() const = 0;
    virtual void PollEvents(Input& input) = 0;
    virtual void Render(Engine& engine) = 0;

    // Applies a resolution / window mode; returns what the device achieved.
    virtual ScreenState ApplyScreen(const ScreenState& wanted) = 0;
    // The display the window is on (devices without one answer the reference
    // layout's size, no touch).
    virtual DisplayInfo Display() const { return {}; }
    // Opens a link in the system's browser (headless: only recorded).
    virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace ac
