// The audio offset's calibration screen, headless: taps scripted a steady
// 25 ms after each counted click give a mean of 25 ms and no spread, and
// "Use the mean" stores it.

#include <gtest/gtest.h>

#include <cmath>

#include "core/audio_offset.h"
#include "platform/input/input_script.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "scenes/calibration_scene.h"
#include "scenes/scenes.h"
#include "scenes/settings_scene.h"
#include "settings/audio_calibration.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

TEST(TapFigures, MeanAndSpread) {
    const TapFigures none = FiguresOf({});
    EXPECT_EQ(none.count, 0);
    const TapFigures f = FiguresOf({10.0, 20.0, 30.0, 40.0});
    EXPECT_EQ(f.count, 4);
    EXPECT_DOUBLE_EQ(f.meanMs, 25.0);
    // The deviations -15, -5, 5 and 15 have squares that sum to 500; divided by the count of 4
    // that is 125. The spread is thus the root over n, not over n - 1.
    EXPECT_NEAR(f.spreadMs, std::sqrt(125.0), 1e-12);
}

// The calibration screen loaded on its own, at 60 frames a second.
struct CalibrationScreen {
    test::SceneHarness harness{[] {
        test::HarnessOptions options;
        options.fps = 60;
        return options;
    }()};
    CalibrationScreen() {
        RegisterScenes(harness.scenes());
        harness.Load(std::string(kCalibrationSceneName));
        harness.Step();
    }
};

TEST(AudioCalibrationScene, TapsLateByTwentyFiveMillisecondsOfferAnOffsetOfTwentyFive) {
    CalibrationScreen screen;
    test::SceneHarness& harness = screen.harness;
    const Ref<AudioCalibration> calibration = harness.Find<AudioCalibration>();
    ASSERT_TRUE(calibration);
    InputScript script;
    // A tap before the counted beats and a second tap on one beat count for nothing.
    for (int beat = calibration->LeadInBeats - 1; beat < calibration->LeadInBeats + calibration->CountedBeats; ++beat) {
        ScriptedEvent tap;
        tap.time = calibration->firstBeat() + beat * calibration->BeatSeconds + 0.025;
        tap.kind = ScriptedEvent::Kind::KeyPress;
        tap.key = Key::Space;
        script.events.push_back(tap);
    }
    ScriptedEvent twice = script.events.back();
    twice.time += 0.1;
    script.events.push_back(twice);
    harness.backend().SetScript(script);
    harness.StepSeconds(calibration->BeatSeconds * (calibration->LeadInBeats + calibration->CountedBeats) + 1.5);

    const TapFigures f = calibration->figures();
    EXPECT_EQ(f.count, calibration->CountedBeats);
    EXPECT_NEAR(f.meanMs, 25.0, 0.1);
    EXPECT_LT(f.spreadMs, 0.1);
    EXPECT_NE(calibration->ResultText->text.find("mean +25.0 ms"), std::string::npos) << calibration->ResultText->text;

    calibration->UseOffset();
    EXPECT_EQ(harness.engine().store().GetInt(kAudioOffsetKey), 25);
    EXPECT_EQ(AudioOffset::Ms(), 25);
    AudioOffset::Set(0);
}

// Taps by touch count on the tap area only: a click on one of the screen's
// buttons in time with a beat is no tap.
TEST(AudioCalibrationScene, OnlyTheTapAreaTakesTouches) {
    CalibrationScreen screen;
    test::SceneHarness& harness = screen.harness;
    const Ref<AudioCalibration> calibration = harness.Find<AudioCalibration>();
    ASSERT_TRUE(calibration);
    ASSERT_TRUE(calibration->TapArea);
    InputScript script;
    const int first = calibration->LeadInBeats;
    for (int beat = first; beat < first + 8; ++beat) {
        ScriptedEvent tap;
        tap.time = calibration->firstBeat() + beat * calibration->BeatSeconds + 0.01;
        // The first four on a button (one that does nothing before a tap counted), the others on the pad.
        tap.kind = ScriptedEvent::Kind::TapOn;
        tap.text = beat < first + 4 ? "UseOffset" : "TapArea";
        script.events.push_back(tap);
    }
    harness.backend().SetScript(script);
    harness.StepSeconds(calibration->BeatSeconds * (first + 9) + 0.5);
    EXPECT_EQ(calibration->figures().count, 4);
    EXPECT_NEAR(calibration->figures().meanMs, 10.0, 20.0);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

TEST(AudioCalibrationScene, OpensFromTheSettingsScreenAndGoesBackToIt) {
    test::HarnessOptions options;
    options.fps = 60;
    test::SceneHarness harness(options);
    RegisterScenes(harness.scenes());
    harness.Load(std::string(kSettingsSceneName));
    harness.Step(2);
    // The clicks go to fixed points, so moving either button in its scene means changing the point
    // here too. The two frames after each give the scene switch time to happen.
    harness.Click({1040.0f, 36.0f});  // AUDIO OFFSET
    harness.Step(2);
    EXPECT_EQ(harness.scenes().currentSceneName(), kCalibrationSceneName);
    EXPECT_TRUE(harness.Find<AudioCalibration>());
    harness.Click({840.0f, 250.0f});  // Back
    harness.Step(2);
    EXPECT_EQ(harness.scenes().currentSceneName(), kSettingsSceneName);
}

}  // namespace
}  // namespace ac
