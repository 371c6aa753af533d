// The settings screen on its own scene, headless: what a first start stores,
// how the key-set pictures move between the slots (buttons and dragging),
// what leaving the screen hands to the lanes, the resolution list and its
// wrap, full screen, and the U + P erase with its notice.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "lanes/player_chart.h"
#include "menus/main_menu_manager.h"
#include "scenes/settings_scene.h"
#include "settings/main_ui_and_settings.h"
#include "settings/resolutions.h"
#include "settings/stored_screen.h"
#include "platform/files/log.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::HarnessOptions;
using test::SceneHarness;

// Without the game's scenes registered, Load would not find the settings scene by its name.
HarnessOptions GameScenes() {
    HarnessOptions o;
    o.registerGameScenes = true;
    return o;
}

// The settings scene loaded on a headless display of 1920 x 1080, after its
// first frame (the screen's start).
class SettingsScreen : public ::testing::Test {
protected:
    // The before function runs ahead of the load, because the screen reads its settings at its
    // start, which happens in the one Step here.
    void Open(const std::function<void(Store&)>& before = {}) {
        if (before) before(h.engine().store());
        h.Load(std::string(kSettingsSceneName));
        h.Step();
        screen = h.Find<MainUIAndSettings>();
        ASSERT_TRUE(screen);
    }
    // Looks the object up on each call, so a button that has moved is clicked where it is now. A
    // missing object fails the test but returns a zero point, since ASSERT cannot be used in a
    // function that returns a value.
    Vec2 CentreOf(const std::string& name) {
        Ref<GameObject> object = FindObject(name);
        EXPECT_TRUE(object) << name;
        if (!object) return {};
        return object->GetBehaviour<UIRect>()->worldRect().center();
    }
    void Click(const std::string& name) { h.Click(CentreOf(name)); }
    std::string TextOf(const std::string& name) { return FindObject(name)->GetBehaviour<Text>()->text; }

    SceneHarness h{GameScenes()};
    Ref<MainUIAndSettings> screen;
};

TEST_F(SettingsScreen, AFreshStoreGetsTheDefaultsAndKeepsTheDefaultResolution) {
    Open();
    const Store& s = h.engine().store();
    EXPECT_EQ(s.GetInt("ScrollDirection"), 0);
    EXPECT_EQ(s.GetInt("Fullscreen"), 0);
    EXPECT_EQ(s.GetInt("ResolutionX"), 1280);
    EXPECT_EQ(s.GetInt("ResolutionY"), 720);
    // A fresh store plays down scroll, and the screen says so.
    EXPECT_TRUE(MainUIAndSettings::UseDownScroll);
    EXPECT_EQ(TextOf("DownScrollText"), "DOWN SCROLL");
    EXPECT_FALSE(s.HasKey("scrll"));
    EXPECT_EQ(TextOf("ResolutionText"), "1280 x 720");
    // The start asked for full screen in between; only its last word reached the device.
    EXPECT_EQ(h.engine().screen(), (ScreenState{1280, 720, FullScreenMode::Windowed}));
    EXPECT_EQ(h.backend().screenChanges().back(), h.engine().screen());
    EXPECT_TRUE(MainUIAndSettings::Player1ControlType->empty());
    EXPECT_TRUE(MainUIAndSettings::Player2ControlType->empty());
}

struct StoredStart {
    int x, y, fullscreen, scrll;
    const char* shownResolution;
    ScreenState screen;
    const char* shownScroll;
};

class StoredStarts : public SettingsScreen, public ::testing::WithParamInterface<StoredStart> {};

TEST_P(StoredStarts, TheScreenAppliesWhatIsStored) {
    const StoredStart c = GetParam();
    Open([&](Store& s) {
        // The lanes' key decides what the screen shows; its own key says the opposite here.
        s.SetInt("ScrollDirection", c.scrll == 1 ? 1 : 0);
        s.SetInt("scrll", c.scrll);
        s.SetInt("Fullscreen", c.fullscreen);
        s.SetInt("ResolutionX", c.x);
        s.SetInt("ResolutionY", c.y);
    });
    EXPECT_EQ(TextOf("ResolutionText"), c.shownResolution);
    EXPECT_EQ(h.engine().screen(), c.screen);
    EXPECT_EQ(TextOf("DownScrollText"), c.shownScroll);
    EXPECT_EQ(h.engine().store().GetInt("ResolutionX"), static_cast<int>(c.screen.width));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredStarts,
    ::testing::Values(
        // A size the list offers stays.
        StoredStart{1600, 900, 1, 1, "1600 x 900", {1600, 900, FullScreenMode::FullScreenWindow}, "UP SCROLL"},
        // One it does not offer gives way to the first entry.
        StoredStart{1000, 500, 0, 0, "800 x 600", {800, 600, FullScreenMode::Windowed}, "DOWN SCROLL"},
        // Only 1 is up scroll for the lanes.
        StoredStart{1280, 720, 0, 7, "1280 x 720", {1280, 720, FullScreenMode::Windowed}, "DOWN SCROLL"}));

// Moves are steps for one key set, applied in order; slot -1 is left, 0 the centre and 1 right.
// The two lists are what the players end up with after leaving.
struct SlotCase {
    std::vector<int> wasdMoves;
    std::vector<int> dfjkMoves;
    std::vector<int> arrowMoves;
    int wasdSlot, dfjkSlot, arrowSlot;
    std::vector<ControlType> player1, player2;
};

class Slots : public SettingsScreen, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(Slots, MovesStopAtTheEndsAndLeavingFillsTheLists) {
    const SlotCase c = GetParam();
    Open();
    for (int m : c.wasdMoves) screen->MoveWASDKeys(m);
    for (int m : c.dfjkMoves) screen->MoveDFJKKeyus(m);
    for (int m : c.arrowMoves) screen->MoveArrowKeys(m);
    EXPECT_EQ(screen->wasdSlot(), c.wasdSlot);
    EXPECT_EQ(screen->dfjkSlot(), c.dfjkSlot);
    EXPECT_EQ(screen->arrowsSlot(), c.arrowSlot);
    // Leaving turns slots into lists: WASD or DFJK on the right goes to player 1, on the left to
    // player 2, and in the centre to neither. Player 1's list starts with the arrow keys whatever
    // their slot, and WASD comes before DFJK.
    screen->GoToNextSceneAndSetSettings();
    EXPECT_EQ(*MainUIAndSettings::Player1ControlType, c.player1);
    EXPECT_EQ(*MainUIAndSettings::Player2ControlType, c.player2);
}

using CT = ControlType;
INSTANTIATE_TEST_SUITE_P(Cases, Slots,
                         ::testing::Values(SlotCase{{}, {}, {}, 0, 0, 0, {CT::Keys}, {}},
                                           SlotCase{{1, 1}, {}, {}, 1, 0, 0, {CT::Keys, CT::WASD}, {}},
                                           SlotCase{
                                               {-1, -1, -1}, {-1}, {}, -1, -1, 0, {CT::Keys}, {CT::WASD, CT::DFJK}},
                                           SlotCase{{-1, 1}, {1}, {-1}, 0, 1, -1, {CT::Keys, CT::DFJK}, {}},
                                           // The arrow keys stay player 1's wherever their picture sits.
                                           SlotCase{{}, {}, {-1, -1}, 0, 0, -1, {CT::Keys}, {}}));

TEST_F(SettingsScreen, PicturesSitInTheirSlotsAndComeBackToTheirOwnCentre) {
    Open();
    Transform& wasd = FindObject("WASD")->transform();
    // Taken before any move: a slot changes x alone, and the way back must restore this very
    // position.
    const Vec3 centre = wasd.position();
    Click("WASDLeft");
    EXPECT_EQ(screen->wasdSlot(), -1);
    EXPECT_FLOAT_EQ(wasd.position().x, FindObject("LeftPos")->transform().position().x);
    EXPECT_FLOAT_EQ(wasd.position().y, centre.y);
    // The buttons ride on the picture: its right button is now under the left slot.
    Click("WASDRight");
    // From the left slot the first click leads to the centre and this one to the right. The button
    // moved in between, so its position has to be looked up again.
    Click("WASDRight");
    EXPECT_EQ(screen->wasdSlot(), 1);
    EXPECT_FLOAT_EQ(wasd.position().x, FindObject("RightPos")->transform().position().x);
    Click("WASDLeft");
    EXPECT_EQ(wasd.position(), centre);
}

// A horizontal drag distance and the slot it must lead to from the centre.
struct DragCase {
    float dx;
    int slot;
};

class Drags : public SettingsScreen, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drags, ADragFarEnoughMovesThePictureOneSlot) {
    Open();
    const Vec2 from = CentreOf("DFJK");
    h.PointerDown(from);
    h.Step();
    // No move events come between press and release, so the distance between the two points has to
    // decide.
    h.PointerUp(Vec2{from.x + GetParam().dx, from.y});
    h.Step();
    EXPECT_EQ(screen->dfjkSlot(), GetParam().slot);
}

// To the right the threshold lies between 40 and 60. From the centre one slot is also the end, so
// 200 gives 1 as 60 does.
INSTANTIATE_TEST_SUITE_P(Cases, Drags,
                         ::testing::Values(DragCase{200.0f, 1}, DragCase{-200.0f, -1}, DragCase{60.0f, 1},
                                           DragCase{40.0f, 0}, DragCase{-30.0f, 0}));

TEST(Resolutions, FromEightHundredUpToTheDisplaysOwnSize) {
    struct Case {
        int w, h;
        Vec2 first, last;
        std::size_t count;
    };
    // The display's own size closes the list even if it is an unusual one: 1000 x 700 gives 800 x
    // 600 and itself. A display of 640 x 480 is below the first size and gets itself as the single
    // entry.
    for (const Case& c : {Case{1920, 1080, {800, 600}, {1920, 1080}, 11}, Case{1366, 768, {800, 600}, {1366, 768}, 4},
                          Case{1000, 700, {800, 600}, {1000, 700}, 2}, Case{640, 480, {640, 480}, {640, 480}, 1},
                          Case{3840, 2160, {800, 600}, {3840, 2160}, 14}}) {
        const std::vector<Vec2> list = DesktopResolutions(c.w, c.h);
        ASSERT_EQ(list.size(), c.count) << c.w << "x" << c.h;
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
        // Starts at 1 to have a previous entry to compare with. The order by width, then height,
        // is strict, so a size listed twice fails here.
        for (std::size_t i = 1; i < list.size(); ++i) {
            EXPECT_LE(list[i].x, static_cast<float>(c.w));
            EXPECT_LE(list[i].y, static_cast<float>(c.h));
            EXPECT_TRUE(list[i - 1].x < list[i].x || (list[i - 1].x == list[i].x && list[i - 1].y < list[i].y));
        }
    }
}

TEST_F(SettingsScreen, TheListComesFromTheDisplayAndWrapsAtBothEnds) {
    // Set before Open, since the screen builds its list from the display when it starts.
    h.backend().SetDisplay(DisplayInfo{1366, 768, false});
    Open([](Store& s) {
        s.SetInt("ScrollDirection", 0);
        s.SetInt("ResolutionX", 800);
        s.SetInt("ResolutionY", 600);
    });
    ASSERT_EQ(screen->Resolutions, DesktopResolutions(1366, 768));
    EXPECT_EQ(screen->resolutionIndex(), 0);
    Click("ResolutionPrevious");  // first -> last
    EXPECT_EQ(TextOf("ResolutionText"), "1366 x 768");
    EXPECT_EQ(h.engine().screen().width, 1366);
    Click("ResolutionNext");  // last -> first
    EXPECT_EQ(TextOf("ResolutionText"), "800 x 600");
    screen->SetResolution(0);
    EXPECT_EQ(screen->resolutionIndex(), 0);
    // A resolution is stored at the click, without leaving the screen; the entry after 800 x 600
    // is 1024 x 768.
    Click("ResolutionNext");
    EXPECT_EQ(h.engine().store().GetInt("ResolutionX"), 1024);
    EXPECT_EQ(h.engine().store().GetInt("ResolutionY"), 768);
}

TEST_F(SettingsScreen, FullScreenIsStoredAndKeptThroughResolutionChanges) {
    Open();
    Click("FullscreenOn");
    EXPECT_EQ(h.engine().store().GetInt("Fullscreen"), 1);
    EXPECT_TRUE(h.engine().screen().fullScreen());
    // Size and mode travel together in one ScreenState, so a change of size has to carry full
    // screen along.
    Click("ResolutionNext");
    EXPECT_TRUE(h.engine().screen().fullScreen());
    Click("FullscreenOff");
    EXPECT_EQ(h.engine().store().GetInt("Fullscreen"), 0);
    EXPECT_FALSE(h.engine().screen().fullScreen());
    EXPECT_FALSE(MainUIAndSettings::FullScreen);  // the class-level flag is never changed
}

// The choice goes at once (saved) to the key the lanes read, and the
// screen's own key follows when leaving; the chosen button carries the mark.
TEST_F(SettingsScreen, ScrollChoiceReachesTheLanesKey) {
    Open();
    auto chosen = [&](const char* mark) { return FindObject(mark) && FindObject(mark)->activeInHierarchy(); };
    EXPECT_TRUE(chosen("DownScrollChosen"));
    EXPECT_FALSE(chosen("UpScrollChosen"));
    Click("UpScroll");
    EXPECT_FALSE(MainUIAndSettings::UseDownScroll);
    EXPECT_EQ(TextOf("DownScrollText"), "UP SCROLL");
    EXPECT_EQ(Store::Open(h.dataFolder()).GetInt("scrll"), 1);
    EXPECT_TRUE(chosen("UpScrollChosen"));
    EXPECT_FALSE(chosen("DownScrollChosen"));
    screen->GoToNextSceneAndSetSettings();
    EXPECT_EQ(h.engine().store().GetInt("ScrollDirection"), 0);

    Open();  // again: the screen shows what the lanes will play
    EXPECT_EQ(TextOf("DownScrollText"), "UP SCROLL");
    Click("DownScroll");
    EXPECT_EQ(Store::Open(h.dataFolder()).GetInt("scrll"), 0);
    screen->GoToNextSceneAndSetSettings();
    EXPECT_EQ(h.engine().store().GetInt("ScrollDirection"), 1);
}

// The fault this mends: UP SCROLL picked here used to leave the lanes in
// down scroll. Now the match plays what the screen chose, and the main menu
// shows it as the direction in force.
TEST_F(SettingsScreen, TheChosenDirectionIsWhatTheLanesAndTheMainMenuShow) {
    for (const auto& [button, down] : {std::pair{"UpScroll", false}, std::pair{"DownScroll", true}}) {
        Open();
        Click(button);
        h.Load("SongScene");
        h.Step(2);
        Ref<PlayerChartRight> lanes = h.Find<PlayerChartRight>(true);
        ASSERT_TRUE(lanes);
        EXPECT_EQ(lanes->DownScroll, down) << button;
        h.engine().store().SetInt("updateok", 1);  // no rate panel over the menu
        h.Load("MainMenu");
        h.Step(2);
        Ref<MainMenuManager> menu = h.Find<MainMenuManager>(true);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->downscroll->activeSelf(), down) << button;
        EXPECT_EQ(menu->upscroll->activeSelf(), !down) << button;
    }
}

TEST_F(SettingsScreen, LeavingFadesOutAndReturnsToTheMainMenu) {
    // A scene with a single object takes the menu's name, so the test sees the switch without
    // running the menu itself.
    h.Register(std::string(kSettingsReturnScene), [](Scene& s) { s.CreateObject("Menu"); });
    Open();
    Ref<GameObject> fade = screen->FadeOutObject;  // hidden, so found through the screen
    ASSERT_TRUE(fade);
    h.Click(CentreOf("GoToNextSceneAndSetSettings"));
    EXPECT_TRUE(fade->activeSelf());
    // The click starts the fade, and the scene changes later, so the settings scene is still
    // current here.
    EXPECT_EQ(h.scenes().currentSceneName(), std::string(kSettingsSceneName));
    ASSERT_TRUE(h.StepUntil([&] { return h.scenes().currentSceneName() == kSettingsReturnScene; }, 240));
    // Read after the settings scene is gone: the list is static, so the choice survives the
    // switch.
    EXPECT_EQ(*MainUIAndSettings::Player1ControlType, std::vector<ControlType>{ControlType::Keys});
}

TEST_F(SettingsScreen, HoldingUAndPErasesEverythingAndSaysSo) {
    // These keys come on top of the ones the screen writes at its start; the erase has to take
    // both.
    Open([](Store& s) {
        s.SetInt("play", 4);
        s.SetFloat("score3", 1234.0f);
        s.SetInt("unlocked_item2", 1);
        s.SetFloat("Volume", 0.3f);
    });
    Ref<GameObject> notice = screen->ErasedNotice;
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->activeSelf());
    // Press keeps a key down until Release, so U is still held when P joins it.
    h.Press(Key::U);
    h.Step();
    EXPECT_GT(h.engine().store().size(), 0u);  // U alone erases nothing
    h.Press(Key::P);
    h.Step();
    for (const char* key : {"play", "score3", "unlocked_item2", "Volume", "ScrollDirection", "ResolutionX"}) {
        EXPECT_FALSE(h.engine().store().HasKey(key)) << key;
    }
    EXPECT_TRUE(notice->activeSelf());
    // Still held: a key written meanwhile goes the next frame too.
    h.engine().store().SetInt("play", 2);
    h.Step();
    EXPECT_FALSE(h.engine().store().HasKey("play"));
    h.Release(Key::U);
    h.Release(Key::P);
    // The notice is still up 2.0 s after the release and gone by 2.6 s.
    h.StepSeconds(2.0);
    EXPECT_TRUE(notice->activeSelf());
    h.StepSeconds(0.6);
    EXPECT_FALSE(notice->activeSelf());
    // Saved, the erase is what the next start reads.
    h.engine().store().Save();
    // An empty store also shows that the screen did not write its defaults back after the erase.
    EXPECT_EQ(Store::Open(h.dataFolder()).size(), 0u);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// The size the last run stored is applied at start only when the settings
// screen offers it on this display (headless: 1280 x 720 and below).
TEST(StoredScreen, OnlyASizeTheDisplayOffersIsApplied) {
    struct Case {
        int width, height;
        bool applied;
    };
    for (const Case& c :
         {Case{1280, 720, true}, Case{800, 600, true}, Case{100000, 100000, false}, Case{1279, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SceneHarness harness;
        harness.engine().store().SetInt("ResolutionX", c.width);
        harness.engine().store().SetInt("ResolutionY", c.height);
        LogCapture log;
        EXPECT_EQ(ApplyStoredScreen(harness.engine()), c.applied);
        EXPECT_EQ(log.Contains("is not one the"), !c.applied);
    }
}

}  // namespace
}  // namespace ac
