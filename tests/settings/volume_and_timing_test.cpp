// The master volume and the frame timing, headless: the decibel formula, the
// first start, the key steps and their limits, the display's two seconds,
// one TimeSettings per scene, and the lag machine's switches.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_rect.h"
#include "scenes/volume_display.h"
#include "settings/time_settings.h"
#include "settings/volume_control.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::SceneHarness;

TEST(VolumeFormula, SilenceUpToOneHundredthThenLinearFromMinus25To1) {
    struct Case {
        float volume, db;
    };
    for (const Case& c :
         {Case{0.0f, -999.0f}, Case{0.01f, -999.0f}, Case{0.05f, -23.7f}, Case{0.5f, -12.0f}, Case{1.0f, 1.0f}}) {
        EXPECT_NEAR(VolumeControl::Decibels(c.volume), c.db, 1e-4f) << c.volume;
    }
}

float MainVolume(SceneHarness& h) {
    float db = 0.0f;
    EXPECT_TRUE(h.engine().audio().GetFloat(Mixer::kMainVolume, db));
    return db;
}

class Volume : public ::testing::Test {
protected:
    // A scene with the volume control; `stored` goes into the store first.
    void Open(std::optional<float> stored) {
        if (stored) h.engine().store().SetFloat("Volume", *stored);
        h.Load([this](Scene& s) { control = AddVolumeControl(s); });
        h.Step();
    }
    std::string Shown() { return control->VolumeText->text; }
    bool DisplayShown() { return control->VolumeObject->activeSelf(); }

    SceneHarness h;
    Ref<VolumeControl> control;
};

TEST_F(Volume, AFreshStoreStartsAtHalfAndStoresIt) {
    Open(std::nullopt);
    EXPECT_FLOAT_EQ(control->volume(), 0.5f);
    EXPECT_FLOAT_EQ(h.engine().store().GetFloat("Volume"), 0.5f);
    EXPECT_FLOAT_EQ(MainVolume(h), -12.0f);
    EXPECT_FALSE(DisplayShown());
}

struct StepCase {
    float start;
    Key key;
    float volume;
    float db;
    const char* shown;
};

class VolumeSteps : public Volume, public ::testing::WithParamInterface<StepCase> {};

TEST_P(VolumeSteps, OnePressStepsClampsAppliesAndShows) {
    const StepCase c = GetParam();
    Open(c.start);
    h.Tap(c.key);
    EXPECT_NEAR(control->volume(), c.volume, 1e-6f);
    EXPECT_NEAR(h.engine().store().GetFloat("Volume"), c.volume, 1e-6f);
    EXPECT_NEAR(MainVolume(h), c.db, 1e-4f);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(DisplayShown(), std::string(c.shown) != "");  // shown after a change only
}

INSTANTIATE_TEST_SUITE_P(Cases, VolumeSteps,
                         ::testing::Values(StepCase{0.05f, Key::Minus, 0.0f, -999.0f, "Volume: 0.00"},
                                           StepCase{0.0f, Key::Equals, 0.05f, -23.7f, "Volume: 5.00"},
                                           StepCase{0.0f, Key::Alpha8, 0.0f, -999.0f, "Volume: 0.00"},
                                           StepCase{1.0f, Key::Alpha9, 1.0f, 1.0f, "Volume: 100.00"},
                                           StepCase{0.5f, Key::Alpha9, 0.55f, -10.7f, "Volume: 55.00"},
                                           // The keypad's minus is not the volume key.
                                           StepCase{0.5f, Key::KeypadMinus, 0.5f, -12.0f, ""},
                                           // Plus on a key of its own, and on the keypad.
                                           StepCase{0.5f, Key::Plus, 0.55f, -10.7f, "Volume: 55.00"},
                                           StepCase{0.5f, Key::KeypadPlus, 0.55f, -10.7f, "Volume: 55.00"}));

// Typing into a text field steps no volume, but a display already shown still
// hides on time.
TEST_F(Volume, TheDisplayHidesOnTimeWhileATextFieldHasTheFocus) {
    Ref<InputField> field;
    h.engine().store().SetFloat("Volume", 0.5f);
    h.Load([&](Scene& s) {
        control = AddVolumeControl(s);
        GameObject& object = s.CreateObject("Field");
        object.AddBehaviour<UIRect>()->size = {200.0f, 40.0f};
        field = object.AddBehaviour<InputField>();
    });
    h.Step();
    h.Tap(Key::Equals);
    ASSERT_TRUE(DisplayShown());
    h.engine().ui().SetSelectedGameObject(Ref<GameObject>(&field->gameObject()));
    field->Focus();
    h.Step();
    ASSERT_TRUE(h.engine().ui().typingInTextField());
    h.Tap(Key::Alpha9);  // a digit typed
    EXPECT_NEAR(control->volume(), 0.55f, 1e-6f);
    h.StepSeconds(2.1);
    EXPECT_FALSE(DisplayShown());
}

// The music, vocals and effects levels come from the store as the scene
// starts (1 when absent, kept within 0..1).
TEST_F(Volume, GroupLevelsAreReadFromTheStoreAsTheSceneStartsAndStored) {
    h.engine().store().SetFloat("MusicVolume", 0.25f);
    h.engine().store().SetFloat("EffectsVolume", 7.0f);
    Open(0.5f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Vocals), 1.0f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Effects), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::None), 1.0f);
    VolumeControl::SetGroupVolume(AudioGroup::Vocals, 0.4f);
    EXPECT_FLOAT_EQ(h.engine().store().GetFloat("VocalsVolume"), 0.4f);
    h.engine().store().DeleteAll();
    VolumeControl::ApplyGroupVolumes();  // back to full for the tests after
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Vocals), 1.0f);
}

TEST_F(Volume, RaisingWinsWhenBothKindsArePressedTogether) {
    Open(0.5f);
    h.Press(Key::Alpha8);
    h.Press(Key::Alpha9);
    h.Step();
    EXPECT_NEAR(control->volume(), 0.55f, 1e-6f);
}

TEST_F(Volume, TheDisplayHidesTwoSecondsAfterTheLastChange) {
    Open(0.5f);
    h.Tap(Key::Equals);
    h.StepSeconds(1.5);
    ASSERT_TRUE(DisplayShown());
    h.Tap(Key::Minus);  // a further press restarts the two seconds
    h.StepSeconds(1.9);
    EXPECT_TRUE(DisplayShown());
    h.StepSeconds(0.2);
    EXPECT_FALSE(DisplayShown());
}

TEST_F(Volume, TheDisplayTimerStandsStillWhileTheGameIsFrozen) {
    Open(0.5f);
    h.Tap(Key::Equals);
    h.time().SetTimeScale(0.0f);
    h.StepSeconds(5.0);
    EXPECT_TRUE(DisplayShown());
    h.time().SetTimeScale(1.0f);
    h.StepSeconds(2.1);
    EXPECT_FALSE(DisplayShown());
}

TEST_F(Volume, TheDisplaySitsInTheTopRightCorner) {
    Open(0.5f);
    h.Tap(Key::Equals);
    const UIRectArea area = control->VolumeObject->GetBehaviour<UIRect>()->worldRect();
    EXPECT_GE(area.x, 1080.0f);
    EXPECT_GE(area.y, 640.0f);
    EXPECT_LE(area.x + area.width, 1280.0f);
    EXPECT_LE(area.y + area.height, 720.0f);
}

TEST(TimeSettingsTest, OnePerSceneSetsTheFrameRateAndTheSecondGoes) {
    SceneHarness h;
    Ref<GameObject> first, second;
    h.Load([&](Scene& s) {
        GameObject& a = s.CreateObject("FirstTiming");
        a.AddBehaviour<TimeSettings>()->TargetFramerate = 90;
        GameObject& b = s.CreateObject("SecondTiming");
        b.AddBehaviour<TimeSettings>()->TargetFramerate = 30;
        first = Ref<GameObject>(&a);
        second = Ref<GameObject>(&b);
    });
    h.Step();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);  // destroyed at the end of its first frame
    EXPECT_EQ(h.time().targetFrameRate(), 90);
    EXPECT_EQ(TimeSettings::registered()->gameObject().name(), "FirstTiming");

    // The next scene's first one registers again once the old one went.
    h.Load([&](Scene& s) { s.CreateObject("NextTiming").AddBehaviour<TimeSettings>()->TargetFramerate = 60; });
    h.Step();
    EXPECT_EQ(h.time().targetFrameRate(), 60);
    EXPECT_EQ(TimeSettings::registered()->gameObject().name(), "NextTiming");
}

TEST(TimeSettingsTest, GSwitchesTheLagMachineOnAndHOffAndItsLoadIsRedrawnFourTimesASecond) {
    SceneHarness h;
    Ref<TimeSettings> timing;
    h.Load([&](Scene& s) { timing = s.CreateObject("Timing").AddBehaviour<TimeSettings>(); });
    h.Step();
    auto call = [&] {
        h.Step();
        timing->DebugLagMachine();
    };
    h.Press(Key::G);
    call();
    EXPECT_TRUE(timing->lagMachineActive());
    h.Release(Key::G);
    call();
    EXPECT_TRUE(timing->lagMachineActive());
    // G and H in one frame: H is read last.
    h.Press(Key::G);
    h.Press(Key::H);
    call();
    EXPECT_FALSE(timing->lagMachineActive());

    int draws = 0;
    float last = timing->busyIterations();
    for (int i = 0; i < 120; ++i) {  // one second at 120 frames per second
        call();
        if (timing->busyIterations() != last) ++draws;
        last = timing->busyIterations();
        EXPECT_TRUE(last == 0.0f || (last >= 10000.0f && last < 2000000.0f));
    }
    EXPECT_GE(draws, 3);
    EXPECT_LE(draws, 4);
}

}  // namespace
}  // namespace ac
