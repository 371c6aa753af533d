// The settings screen's play options: the note speed and the levels step and
// are stored, the switches flip, and each player's keys and pad lanes are
// chosen by pressing them, lane by lane (Escape cancels, a key already used
// changes places instead of serving two lanes).

#include <gtest/gtest.h>

#include <string>

#include "core/player_controls.h"
#include "core/song_index.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/settings_scene.h"
#include "settings/play_options.h"
#include "settings/volume_control.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::HarnessOptions;
using test::SceneHarness;

// Drives the play options panel the way a player does: each test clicks named controls or sends
// keys and pad presses, then compares the text on screen with what reached the store. The fixture
// loads the settings scene on a fresh harness and opens the panel before each test, so tests start
// with the panel showing and no lane being bound. Binding tests depend on order, because every
// press fills the lane being asked for and moves on to the next. The last test skips the panel and
// feeds stored texts straight to PlayerControls.
class PlayOptionsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.registerGameScenes = true;
        h = std::make_unique<SceneHarness>(o);
        h->Load(std::string(kSettingsSceneName));
        h->Step();
        Click("openPlayOptions");
        ASSERT_TRUE(FindObject("PlayOptions")->activeSelf());
    }
    // The store is emptied first because the group levels are read from it: with no keys left they
    // go back to full. They are static in AudioSource and so outlive this harness.
    void TearDown() override {
        h->engine().store().DeleteAll();
        VolumeControl::ApplyGroupVolumes();  // full levels for the tests after
    }
    // The object is looked up by name on every call. A missing one ends only this helper, so the
    // calling test records the failure and carries on.
    void Click(const std::string& name) {
        Ref<GameObject> object = FindObject(name);
        ASSERT_TRUE(object) << name;
        h->Click(object->GetBehaviour<UIRect>()->worldRect().center());
    }
    std::string TextOf(const std::string& name) { return FindObject(name)->GetBehaviour<Text>()->text; }
    Store& store() { return h->engine().store(); }
    void Keys(std::initializer_list<Key> keys) {
        for (Key k : keys) h->Tap(k);
    }

    std::unique_ptr<SceneHarness> h;
};

TEST_F(PlayOptionsPanel, NoteSpeedAndLevelsStepWithinTheirRangesAndAreStored) {
    EXPECT_EQ(TextOf("NOTE SPEEDValue"), "1.0x");
    Click("noteSpeedUp");
    EXPECT_EQ(TextOf("NOTE SPEEDValue"), "1.1x");
    // From 1.1 the limit of 3.0 is 19 steps away, so the remaining clicks must change nothing.
    for (int i = 0; i < 30; ++i) Click("noteSpeedUp");
    EXPECT_EQ(TextOf("NOTE SPEEDValue"), "3.0x");
    EXPECT_FLOAT_EQ(StoredNoteSpeed(), 3.0f);
    // 25 steps lead from 3.0 down to 0.5; the other 15 push against the lower limit.
    for (int i = 0; i < 40; ++i) Click("noteSpeedDown");
    EXPECT_EQ(TextOf("NOTE SPEEDValue"), "0.5x");
    EXPECT_FLOAT_EQ(store().GetFloat("NoteSpeed"), 0.5f);

    EXPECT_EQ(TextOf("MUSICValue"), "100%");
    Click("musicDown");
    Click("musicDown");
    EXPECT_EQ(TextOf("MUSICValue"), "80%");
    EXPECT_NEAR(store().GetFloat("MusicVolume"), 0.8f, 1e-6f);
    EXPECT_NEAR(AudioSource::GroupVolume(AudioGroup::Music), 0.8f, 1e-6f);
    Click("effectsUp");  // already full
    EXPECT_EQ(TextOf("EFFECTSValue"), "100%");
}

TEST_F(PlayOptionsPanel, SwitchesFlipFromTheirDefaults) {
    EXPECT_EQ(TextOf("MISS SOUNDValue"), "ON");
    EXPECT_EQ(TextOf("HIT SOUNDSValue"), "OFF");
    EXPECT_EQ(TextOf("RESUME COUNTValue"), "ON");
    Click("toggleMissSound");
    Click("toggleHitSounds");
    Click("toggleResumeCountdown");
    EXPECT_EQ(store().GetInt("MissSound"), 0);
    EXPECT_EQ(store().GetInt("HitSounds"), 1);
    EXPECT_EQ(store().GetInt("ResumeCountdown"), 0);
    EXPECT_EQ(TextOf("MISS SOUNDValue"), "OFF");
    EXPECT_EQ(TextOf("HIT SOUNDSValue"), "ON");
}

TEST_F(PlayOptionsPanel, KeysAreBoundLaneByLaneStoredAndShown) {
    EXPECT_EQ(TextOf("PLAYER 1 KEYSValue"), "NONE");
    Click("bindKeys1");
    ASSERT_TRUE(h->Find<PlayOptions>()->binding());
    EXPECT_NE(TextOf("BindingPrompt").find("LEFT"), std::string::npos);
    // Lanes are asked for in the order Left, Down, Up, Right, so after two keys the prompt has
    // reached Up.
    Keys({Key::J, Key::K});
    EXPECT_NE(TextOf("BindingPrompt").find("UP"), std::string::npos);
    Keys({Key::I, Key::L});
    EXPECT_FALSE(h->Find<PlayOptions>()->binding());
    EXPECT_EQ(store().GetString("Keys1"), "J K I L");
    EXPECT_EQ(TextOf("PLAYER 1 KEYSValue"), "J K I L");
    EXPECT_EQ(PlayerControls::Load(store(), 1).keys[static_cast<std::size_t>(Direction::Left)], Key::J);

    // Again, with K for Left: it leaves Down, which takes Left's old J.
    Click("bindKeys1");
    // The row shows the unfinished set at once, while the store keeps the old one until the fourth
    // lane is given.
    Keys({Key::K});
    EXPECT_EQ(TextOf("PLAYER 1 KEYSValue"), "K J I L");
    Keys({Key::Escape});  // cancels: the stored set stays
    EXPECT_FALSE(h->Find<PlayOptions>()->binding());
    EXPECT_EQ(store().GetString("Keys1"), "J K I L");
    EXPECT_EQ(TextOf("PLAYER 1 KEYSValue"), "J K I L");

    Click("bindKeys1");
    Keys({Key::K, Key::J, Key::I, Key::I});  // I again for Right: swapped with Up
    EXPECT_EQ(store().GetString("Keys1"), "K J L I");
    EXPECT_FALSE(store().HasKey("Keys2"));
    EXPECT_TRUE(FindObject("PlayOptions"));
    Keys({Key::Escape});  // no binding now: the panel closes
    EXPECT_FALSE(FindObject("PlayOptions"));
}

TEST_F(PlayOptionsPanel, PadLanesAreMappedFromAnyDevice) {
    Click("mapPad2");
    Input& in = h->input();
    // Press and release each get a frame of their own, so the four calls count as four separate
    // presses, one per lane.
    const auto press = [&](DeviceKind kind, int control) {
        in.QueueDeviceControl(1, kind, control, true);
        h->Step();
        in.QueueDeviceControl(1, kind, control, false);
        h->Step();
    };
    press(DeviceKind::Controller, *PadButtonFromName("leftshoulder"));
    press(DeviceKind::Controller, *PadButtonFromName("a"));  // Down's own default
    press(DeviceKind::Joystick, JoyButtonControl(9));
    press(DeviceKind::Controller, *PadButtonFromName("dpleft"));  // Left's old d-pad: moves to Right
    EXPECT_FALSE(h->Find<PlayOptions>()->binding());
    const PlayerControls p2 = PlayerControls::Load(store(), 2);
    // Up was answered on the joystick, so its controller entry keeps the default "dpup y".
    // Likewise only Up changes in the joystick's list: a press replaces the lane's entry for its
    // own kind of device.
    EXPECT_EQ(p2.DeviceText(DeviceKind::Controller), "leftshoulder,a,dpup y,dpleft");
    EXPECT_EQ(p2.DeviceText(DeviceKind::Joystick), "joy0 hatleft,joy1 hatdown,joy9,joy3 hatright");
    EXPECT_NE(TextOf("PLAYER 2 PADValue").find("leftshoulder"), std::string::npos);
}

TEST(PlayerControlsText, UnreadableStoredTextsGiveTheDefaults) {
    SceneHarness h;
    Store& s = h.engine().store();
    for (const char* bad : {"", "J K I", "J K I L M", "J K Nokey L"}) {
        s.SetString("Keys1", bad);
        EXPECT_FALSE(PlayerControls::Load(s, 1).hasCustomKeys()) << bad;
    }
    // A dash is a valid entry for a lane and is written back as it was read.
    s.SetString("Keys1", "- S W -");
    EXPECT_EQ(PlayerControls::Load(s, 1).KeysText(), "- S W -");
    // One unknown name among four entries rejects the whole text, so even the readable lanes fall
    // back to the defaults.
    s.SetString("Pad1", "dpleft,dpdown,jump,dpright");
    EXPECT_EQ(PlayerControls::Load(s, 1).DeviceText(DeviceKind::Controller),
              PlayerControls().DeviceText(DeviceKind::Controller));
}

}  // namespace
}  // namespace ac
