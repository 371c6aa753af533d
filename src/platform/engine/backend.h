#pragma once

// The one seam between the engine and the devices: what a backend provides.
// The app picks a backend (headless for tests and batch runs, the window
// backend of the build for play) and hands it to the Engine, which calls it
// from its frame loop on the main thread:
//
//   Attach(engine)        once, when the engine's services exist
//   per frame:
//     WaitForNextFrame()  then PollEvents(input), the frame's phases, Render()
//   Detach()              before the services go
//
// A backend lives in its own folder under platform/ and its own row of the
// layer table, and includes the engine, never the game or another backend.
// Everything it needs of the engine comes through Attach's engine; everything
// the engine needs of it is below, one duty at a time.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ac {

class Engine;
class Input;
class Time;
struct InputScript;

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

    // "headless", "sdl", ...: for the log and the run report.
    virtual std::string_view name() const = 0;

    // --- window and frame ---
    // Attach: open the window (if any) and the audio device; the engine's
    // services exist. Detach: close them, so no device callback touches the
    // mixer once the services go.
    virtual void Attach(Engine& engine) = 0;
    virtual void Detach() = 0;
    // Blocks until the next frame is due (paced to time.targetFrameRate() or
    // vsync) and returns the real seconds since the previous frame (the
    // engine caps it). The headless backend returns 1/fps at once.
    virtual double WaitForNextFrame(const Time& time) = 0;

    // --- textures and text ---
    // Draws the loaded scenes: the draw list of the render model and the UI
    // (draw_list.h), its images found with Resources::ResolveImage, its texts
    // in the shipped fonts (engine.assetsFolder()/fonts). A new scene's first
    // frame may wait for its images (behind a loading indicator); the images
    // it may show later (Scene::WillShow) are the backend's to fetch ahead.
    virtual void Render(Engine& engine) = 0;

    // --- audio device and its clock ---
    // Attach opens the device on engine.audio(), which it pulls from its own
    // thread or steps in lockstep with the frames; a backend with nothing to
    // hear mixes no audio at all. Now() is the backend's monotonic clock in
    // seconds since Attach (simulated in headless runs), which
    // Time::realtimeSinceStartup reads and the audio clock follows.
    virtual double Now() const = 0;

    // --- input events ---
    // Moves the device's events since the last frame into input.Queue*(); a
    // closed window calls engine.RequestQuit().
    virtual void PollEvents(Input& input) = 0;
    // Replays a scripted input (input_script.h): each event is delivered in
    // the first frame at or after its time, the way the device's own go.
    virtual void SetInputScript(const InputScript& script) = 0;

    // --- display modes ---
    // Applies a resolution and window mode; returns what the device achieved.
    virtual ScreenState ApplyScreen(const ScreenState& wanted) = 0;
    // The display the window is on (devices without one answer the reference
    // layout's size, no touch).
    virtual DisplayInfo Display() const { return {}; }

    // --- file locations ---
    // The player's data folder when the command line names none (the store,
    // the log, saved charts); by default the desktop's (files/paths.h).
    virtual std::filesystem::path DataFolder() const;
    // The shipped assets when the command line names none: by default the
    // "assets" folder beside the program, empty when there is none.
    virtual std::filesystem::path AssetsFolder() const;

    // --- open a link ---
    // Opens a link in the system's browser (headless: only recorded).
    virtual void OpenURL(const std::string& url) = 0;
};

// The window backend this program was built with (the desktop's window, or
// the browser page's): the build links exactly one backend that defines it.
// nullptr (and a log line) when it cannot start; `why` then says why (no
// display).
std::unique_ptr<Backend> MakeWindowBackend(std::string* why = nullptr);

}  // namespace ac
