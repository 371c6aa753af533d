#include "scene_harness.h"

#include <cmath>
#include <system_error>

#include <gtest/gtest.h>

#include "scenes/scenes.h"

namespace ac::test {

namespace {
// Test and benchmark binaries sit one folder below the build root, which
// holds the generated assets.
std::filesystem::path BuildAssetsFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().parent_path() / "assets";
}
}  // namespace

SceneHarness::SceneHarness(HarnessOptions options) : fps_(options.fps) {
    if (options.dataFolder.empty()) {
        temp_.emplace();
        dataFolder_ = temp_->path();
    } else {
        dataFolder_ = options.dataFolder;
    }
    auto backend = std::make_unique<HeadlessBackend>(options.fps);
    backend_ = backend.get();
    backend_->SetAudioCapture(options.captureAudio);
    EngineConfig config;
    config.backend = std::move(backend);
    config.dataFolder = dataFolder_;
    config.assetsFolder = options.assetsFolder.empty() ? BuildAssetsFolder() : options.assetsFolder;
    config.options = std::move(options.options);
    config.seed = options.seed;
    engine_ = std::make_unique<Engine>(std::move(config));
    if (options.registerGameScenes) RegisterScenes(engine_->scenes());
}

SceneHarness::~SceneHarness() {
    engine_.reset();  // before the temp folder goes: it closes the store and the log
}

void SceneHarness::Register(const std::string& name, SceneBuilder build, ScenePrepare prepare) {
    engine_->scenes().Register(name, std::move(build), std::move(prepare));
}

void SceneHarness::Load(const std::string& name) {
    if (!engine_->scenes().LoadNow(name)) ADD_FAILURE() << "no scene named \"" << name << "\"";
}

void SceneHarness::Load(SceneBuilder build) {
    Register("TestScene", std::move(build));
    Load("TestScene");
}

void SceneHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step();
}

void SceneHarness::StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds * fps_ - 1e-9))); }

bool SceneHarness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_->Step();
        if (pred()) return true;
    }
    return false;
}

void SceneHarness::Tap(Key key) {
    Press(key);
    Step();
    Release(key);
    Step();
}

void SceneHarness::PointerDown(Vec2 position, int pointerId) {
    input().QueuePointer(PointerEvent::Type::Down, position, pointerId);
}

void SceneHarness::PointerUp(Vec2 position, int pointerId) {
    input().QueuePointer(PointerEvent::Type::Up, position, pointerId);
}

void SceneHarness::Click(Vec2 position, int pointerId) {
    PointerDown(position, pointerId);
    Step();
    PointerUp(position, pointerId);
    Step();
}

}  // namespace ac::test
