// The engine as a whole: options reach the scenes, the store is saved when
// the engine shuts down, one engine at a time.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/storage/store.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

TEST(Engine, StoreWritesSurviveShutdownWithoutAnExplicitSave) {
    TempFolder data;
    {
        HarnessOptions o;
        o.dataFolder = data.path();
        SceneHarness h(o);
        h.Load([](Scene&) { store().SetInt("play", 7); });
        store().SetString("nextscene", "SongsList");
        h.Step();
    }
    HarnessOptions o;
    o.dataFolder = data.path();
    SceneHarness again(o);
    EXPECT_EQ(store().GetInt("play"), 7);
    EXPECT_EQ(store().GetString("nextscene"), "SongsList");
}

TEST(Engine, LosingTheFocusSavesTheStore) {
    SceneHarness h;
    h.Load([](Scene&) {});
    store().SetInt("play", 5);
    h.Step();
    EXPECT_FALSE(Store::Open(h.dataFolder()).HasKey("play"));
    h.input().QueueFocusLost();
    h.Step();
    EXPECT_EQ(Store::Open(h.dataFolder()).GetInt("play"), 5);
}

TEST(Engine, OptionsReachTheScenes) {
    HarnessOptions o;
    o.options.Set("song", "3");
    o.options.Set("autoplay", "");
    o.options.Set("speed", "1.5");
    SceneHarness h(o);
    int song = -1;
    bool autoplay = false;
    h.Load([&](Scene&) {
        song = engine().options().GetInt("song", -1);
        autoplay = engine().options().GetBool("autoplay");
    });
    EXPECT_EQ(song, 3);
    EXPECT_TRUE(autoplay);
    EXPECT_FLOAT_EQ(h.engine().options().GetFloat("speed"), 1.5f);
    EXPECT_FALSE(h.engine().options().GetBool("missing"));
    EXPECT_EQ(h.engine().options().GetInt("speed", 9), 9) << "not a whole number";
}

TEST(Engine, OnlyOneAtATimeAndItIsCurrent) {
    SceneHarness h;
    EXPECT_EQ(&Engine::Current(), &h.engine());
    EngineConfig c;
    c.backend = std::make_unique<HeadlessBackend>();
    c.dataFolder = h.dataFolder();
    EXPECT_THROW(Engine second(std::move(c)), std::logic_error);
    EXPECT_EQ(&Engine::Current(), &h.engine());
}

TEST(Engine, QuitRequestEndsRun) {
    SceneHarness h;
    h.Load([](Scene&) {});
    h.engine().RequestQuit();
    EXPECT_EQ(h.engine().Run(100), 0);
    EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace ac::test
