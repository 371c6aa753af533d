// A backend made from the seam (platform/engine/backend.h) alone, as a third
// one would be: the engine runs its frames on it and asks it, and nothing
// else, for the devices.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/storage/store.h"
#include "support/temp_folder.h"

namespace ac::test {
namespace {

// What the backend saw, kept by the test: the engine owns the backend.
struct Seen {
    Engine* attachedTo = nullptr;
    bool detached = false;
    int renders = 0;
    std::vector<std::string> links;
};

class SeamBackend final : public Backend {
public:
    SeamBackend(std::filesystem::path data, Seen& seen) : data_(std::move(data)), seen_(seen) {}

    std::string_view name() const override { return "seam"; }
    void Attach(Engine& engine) override { seen_.attachedTo = &engine; }
    void Detach() override { seen_.detached = true; }
    double WaitForNextFrame(const Time&) override {
        now_ += 0.02;
        return 0.02;
    }
    double Now() const override { return now_; }
    void PollEvents(Input& input) override {
        // The script's one event, due at 0.03 s, arrives as the device's would.
        if (!script_.events.empty() && now_ >= script_.events.front().time) {
            input.QueueKey(Key::Space, true);
            script_.events.clear();
        }
    }
    void SetInputScript(const InputScript& script) override { script_ = script; }
    void Render(Engine&) override { ++seen_.renders; }
    ScreenState ApplyScreen(const ScreenState& wanted) override {
        ScreenState got = wanted;
        got.width = std::min(got.width, 1600);
        return got;
    }
    DisplayInfo Display() const override { return {1600, 900, true}; }
    std::filesystem::path DataFolder() const override { return data_; }
    void OpenURL(const std::string& url) override { seen_.links.push_back(url); }

private:
    std::filesystem::path data_;
    Seen& seen_;
    InputScript script_;
    double now_ = 0.0;
};

TEST(BackendSeam, AnEngineRunsOnABackendMadeFromTheSeamAlone) {
    TempFolder folder;
    const auto data = folder.path() / "player";
    Seen seen;
    auto backend = std::make_unique<SeamBackend>(data, seen);
    std::string error;
    auto script = ParseInputScript("0.03 down Space\n", &error);
    ASSERT_TRUE(script) << error;
    backend->SetInputScript(*script);
    {
        EngineConfig config;
        config.backend = std::move(backend);
        config.openLogFile = false;
        Engine engine(std::move(config));
        EXPECT_EQ(seen.attachedTo, &engine);
        // No data folder named: the backend's.
        EXPECT_EQ(engine.dataFolder(), data);

        std::vector<bool> spaceDown;
        for (int i = 0; i < 3; ++i) {
            engine.Step();
            spaceDown.push_back(engine.input().GetKeyDown(Key::Space));
        }
        EXPECT_EQ(spaceDown, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(seen.renders, 3);
        EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup(), 0.06);

        EXPECT_EQ(engine.display(), (DisplayInfo{1600, 900, true}));
        engine.SetResolution(1920, 1080, true);
        EXPECT_EQ(engine.screen(), (ScreenState{1600, 1080, FullScreenMode::FullScreenWindow}));
        engine.OpenURL("https://example.org/");
        EXPECT_EQ(seen.links, std::vector<std::string>{"https://example.org/"});

        engine.store().SetInt("kept", 7);
    }
    EXPECT_TRUE(seen.detached);
    // The store went to the backend's data folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(data / Store::kFileName));
}

}  // namespace
}  // namespace ac::test
