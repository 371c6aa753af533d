#pragma once

// SceneHarness: an Engine on the headless backend with its own temporary data
// folder, for scenario tests. Register a builder (or the game's scenes), load
// a scene, step frames, inject keys and pointers, look at what is there.
//
//   SceneHarness h;                        // 120 fps, seed 1, temp data folder
//   h.Load([](Scene& s) { s.CreateObject("A").AddBehaviour<Foo>(); });
//   h.Press(Key::LeftArrow);               // down from the next frame on
//   h.Step();                              // one frame
//   h.StepSeconds(0.5);                    // ceil(0.5 * fps) frames
//   EXPECT_TRUE(h.Find<Foo>()->hit);
//
// Input queued before a Step is that frame's input. Store values written by
// one harness can be read by the next one given the same dataFolder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "temp_folder.h"

namespace ac::test {

struct HarnessOptions {
    int fps = 120;
    std::uint64_t seed = 1;
    Options options;                     // as if given on the command line
    bool registerGameScenes = false;     // RegisterScenes() from scenes/scenes.h
    std::filesystem::path dataFolder;    // empty: a fresh temporary folder
    std::filesystem::path assetsFolder;  // empty: the build's assets folder
    bool captureAudio = false;           // keep the mixed output (backend().capturedAudio())
};

class SceneHarness {
public:
    explicit SceneHarness(HarnessOptions options = {});
    ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    Engine& engine() { return *engine_; }
    HeadlessBackend& backend() { return *backend_; }
    Input& input() { return engine_->input(); }
    Time& time() { return engine_->time(); }
    SceneManager& scenes() { return engine_->scenes(); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    int fps() const { return fps_; }

    void Register(const std::string& name, SceneBuilder build, ScenePrepare prepare = {});
    // Loads now (between frames). A failed test if the name is unknown.
    void Load(const std::string& name);
    // Registers the builder as "TestScene" and loads it now.
    void Load(SceneBuilder build);

    void Step(int frames = 1);
    // ceil(seconds * fps) frames.
    void StepSeconds(double seconds);
    // Steps until pred() holds (checked after each frame); false if it did not
    // within maxFrames.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 10000);

    // Queued for the next frame.
    void Press(Key key) { input().QueueKey(key, true); }
    void Release(Key key) { input().QueueKey(key, false); }
    // Down in the next frame, up in the one after (steps both frames).
    void Tap(Key key);
    void PointerDown(Vec2 position, int pointerId = -1);
    void PointerUp(Vec2 position, int pointerId = -1);
    // Down in the next frame, up in the one after (steps both frames).
    void Click(Vec2 position, int pointerId = -1);

    template <class T>
    Ref<T> Find(bool includeInactive = false) {
        return FindBehaviour<T>(includeInactive);
    }

private:
    std::optional<TempFolder> temp_;
    std::filesystem::path dataFolder_;
    int fps_;
    HeadlessBackend* backend_ = nullptr;  // owned by the engine
    std::unique_ptr<Engine> engine_;
};

}  // namespace ac::test
