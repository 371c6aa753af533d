// The headless backend: audio in lockstep with simulated time, scripted
// input, recorded device requests, seeded random numbers.

#include <set>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/audio/mixer.h"
#include "support/scene_harness.h"
#include "support/temp_folder.h"
#include "platform/headless/headless_backend.h"

namespace ac::test {
namespace {

class AudioClock : public ::testing::TestWithParam<int> {};

TEST_P(AudioClock, EqualsSimulatedTimeEveryFrame) {
    HarnessOptions o;
    o.fps = GetParam();
    SceneHarness h(o);
    h.Load([](Scene&) {});
    const int rate = h.engine().audio().sampleRate();
    for (int frame = 1; frame <= 3 * o.fps + 7; ++frame) {
        h.Step();
        const std::int64_t expected = (static_cast<std::int64_t>(frame) * rate + o.fps / 2) / o.fps;
        ASSERT_EQ(h.engine().audio().framesMixed(), expected) << "frame " << frame;
    }
    EXPECT_NEAR(h.engine().audio().dspTime(), h.time().realtimeSinceStartup(), 0.5 / rate);
    h.backend().StallNextFrame(0.125);
    h.Step();
    EXPECT_NEAR(h.engine().audio().dspTime(), h.time().realtimeSinceStartup(), 0.5 / rate);
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioClock, ::testing::Values(30, 60, 120, 144, 7));

TEST(Headless, MixedOutputCanBeCapturedAndStartsWhenAskedFor) {
    HarnessOptions o;
    o.captureAudio = true;
    SceneHarness h(o);
    h.Load([](Scene&) {});
    Mixer& mixer = h.engine().audio();
    auto clip = AudioClip::FromSamples("tone", 1, mixer.sampleRate(), std::vector<float>(4800, 0.5f));
    h.Step(12);  // 0.1 s of silence
    VoiceStart start;
    start.dspTime = mixer.dspTime() + 0.05;
    mixer.Play(clip, start);
    h.Step(24);
    const auto& out = h.backend().capturedAudio();
    ASSERT_EQ(out.size(), static_cast<std::size_t>(mixer.framesMixed() * 2));
    std::size_t first = out.size();
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != 0.0f) {
            first = i;
            break;
        }
    }
    EXPECT_EQ(first / 2, static_cast<std::size_t>(mixer.sampleRate() * 0.15 + 0.5));
}

// --audio-out: the mix of the whole run streams to a WAV file that reads
// back as the same frames. Nothing else listens here, so the file alone makes
// the mixer mix.
TEST(Headless, AudioOutFileHoldsTheMix) {
    TempFolder folder;
    const auto wav = folder.path() / "mix.wav";
    std::int64_t mixed = 0;
    {
        auto backend = std::make_unique<HeadlessBackend>(100);
        backend->SetAudioOut(wav);
        EngineConfig config;
        config.backend = std::move(backend);
        config.dataFolder = folder.path() / "data";
        config.openLogFile = false;
        Engine engine(std::move(config));
        ASSERT_TRUE(engine.audio().listening());
        std::vector<float> tone(2 * 2400);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = i % 2 == 0 ? 0.5f : -0.25f;
        engine.audio().Play(AudioClip::FromSamples("tone", 2, engine.audio().sampleRate(), tone), {.dspTime = 0.02});
        for (int i = 0; i < 10; ++i) engine.Step();
        mixed = engine.audio().framesMixed();
    }
    const auto clip = AudioClip::FromFile(wav, "mix");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    ASSERT_EQ(clip->samples(), mixed);
    const auto data = clip->data();
    for (std::int64_t f = 0; f < mixed; ++f) {
        const bool sounding = f >= 960 && f < 960 + 2400;
        ASSERT_EQ(data[2 * f], sounding ? 0.5f : 0.0f) << "frame " << f;
        ASSERT_EQ(data[2 * f + 1], sounding ? -0.25f : 0.0f) << "frame " << f;
    }
}

TEST(Headless, WithoutAListenerNothingIsMixedButTheClockRuns) {
    SceneHarness h;
    EXPECT_FALSE(h.engine().audio().listening());
    h.Load([](Scene&) {});
    Mixer& mixer = h.engine().audio();
    VoiceHandle voice = mixer.Play(AudioClip::FromSamples("tone", 1, 48000, std::vector<float>(4800, 0.5f)), {});
    h.Step(11);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    h.Step(1);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended) << "0.1 s clip, 12 frames at 120 fps";
}

struct ScriptCase {
    const char* text;
    bool ok;
    std::size_t events;
    const char* errorPart;
};

class ScriptParsing : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptParsing, AcceptsTheDocumentedLinesAndNamesTheBadOne) {
    std::string error;
    auto script = ParseInputScript(GetParam().text, &error);
    EXPECT_EQ(script.has_value(), GetParam().ok) << error;
    if (script) {
        EXPECT_EQ(script->events.size(), GetParam().events);
    } else {
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParsing,
    ::testing::Values(
        ScriptCase{"# only a comment\n\n", true, 0, ""},
        ScriptCase{"0.50 down Left\n0.75 up LeftArrow\n1 press return\n", true, 3, ""},
        ScriptCase{"1.2 pointer_down 640 360\n1.25 pointer_up 640.5 360 3\n1.3 pointer_move 1 2\n", true, 3, ""},
        ScriptCase{"2 click 10 10\r\n2.5 wheel 1\n2.6 wheel -1 0.5\n3 text hello world\n4 quit\n", true, 5, ""},
        ScriptCase{"3 focus_lost\n", true, 1, ""}, ScriptCase{"3 focus_lost now\n", false, 0, "unexpected"},
        ScriptCase{"0.5 down Nokey\n", false, 0, "line 1: unknown key"},
        ScriptCase{"0.5 down Left\nsoon up Left\n", false, 0, "line 2"}, ScriptCase{"-1 down Left\n", false, 0, "time"},
        ScriptCase{"1 jump\n", false, 0, "unknown event"}, ScriptCase{"1 pointer_down 640\n", false, 0, "X Y"},
        ScriptCase{"1 down Left Right\n", false, 0, "unexpected"},
        ScriptCase{"0.50 down Left            # key down\n9.00 quit # and out\n", true, 2, ""},
        ScriptCase{"2.50 text C# minor\n", true, 1, ""},
        ScriptCase{"nan down Left\n", false, 0, "line 1: expected a time"},
        ScriptCase{"inf quit\n", false, 0, "finite"}, ScriptCase{"1 click 640 nan\n", false, 0, "X Y"},
        ScriptCase{"1 wheel inf\n", false, 0, "wheel"},
        ScriptCase{"1 pad_down 0 dpleft\n1.1 pad_up 0 dpleft\n1.2 pad_down 3 start\n", true, 3, ""},
        ScriptCase{"1 joy_down 1 3\n1.1 joy_up 1 63\n1.2 hat 1 left\n1.3 hat 1 centered\n", true, 4, ""},
        ScriptCase{"1 pad_down 0 jump\n", false, 0, "unknown controller button"},
        ScriptCase{"1 pad_down dpleft\n", false, 0, "device index"},
        ScriptCase{"1 pad_down 8 a\n", false, 0, "device index"},
        ScriptCase{"1 joy_down 0 64\n", false, 0, "joystick button"},
        ScriptCase{"1 hat 0 sideways\n", false, 0, "hat direction"},
        ScriptCase{"1 hat 0 up now\n", false, 0, "unexpected"}));

// Scripted devices appear as device N; a hat's moves are its directions going
// down and up; every device presses the pad keys the menus answer to, and an
// unplugged device lets go of what it held.
TEST(Headless, ScriptedDevicesAppearAndPressTheirControls) {
    HarnessOptions o;
    o.fps = 10;
    SceneHarness h(o);
    h.Load([](Scene&) {});
    std::string error;
    auto script = ParseInputScript(
        "0.1 pad_down 2 dpleft\n"  // frame 1
        "0.1 hat 0 up\n"
        "0.2 hat 0 left\n"  // frame 2: up goes up, left down
        "0.2 joy_down 0 5\n"
        "0.3 pad_up 2 dpleft\n"  // frame 3
        "0.3 hat 0 centered\n"
        "0.4 pad_down 2 a\n",  // frame 4
        &error);
    ASSERT_TRUE(script) << error;
    h.backend().SetScript(std::move(*script));
    Input& in = h.input();
    h.Step();
    EXPECT_EQ(in.deviceKind(2), DeviceKind::Controller);
    EXPECT_EQ(in.deviceKind(0), DeviceKind::Joystick);
    EXPECT_EQ(in.deviceKind(1), DeviceKind::None);
    EXPECT_TRUE(in.DeviceDown(2, *PadButtonFromName("dpleft")));
    EXPECT_FALSE(in.DeviceDown(1, *PadButtonFromName("dpleft")));
    EXPECT_TRUE(in.DeviceDown(-1, *PadButtonFromName("dpleft")));
    EXPECT_NEAR(in.DeviceDownTime(2, *PadButtonFromName("dpleft")), 0.1, 1e-9);
    EXPECT_TRUE(in.DeviceDown(0, HatControl(HatDir::Up)));
    EXPECT_TRUE(in.MenuKeyDown(Key::LeftArrow));  // the d-pad
    EXPECT_TRUE(in.MenuKeyDown(Key::UpArrow));    // and the hat
    EXPECT_FALSE(in.GetKeyDown(Key::LeftArrow));  // but not the key itself
    h.Step();
    EXPECT_TRUE(in.DeviceUp(0, HatControl(HatDir::Up)));
    EXPECT_TRUE(in.DeviceDown(0, HatControl(HatDir::Left)));
    EXPECT_TRUE(in.DeviceDown(0, JoyButtonControl(5)));
    EXPECT_EQ(in.AnyDeviceControlDown(0), JoyButtonControl(5));
    EXPECT_TRUE(in.GetKey(Key::PadLeft));
    h.Step();
    EXPECT_TRUE(in.DeviceUp(2, *PadButtonFromName("dpleft")));
    EXPECT_TRUE(in.DeviceUp(0, HatControl(HatDir::Left)));
    EXPECT_FALSE(in.GetKey(Key::PadLeft));  // both let go of it
    h.Step();
    EXPECT_TRUE(in.MenuKeyDown(Key::Return));  // A
    in.QueueDeviceRemoved(0);
    h.Step();
    EXPECT_TRUE(in.DeviceUp(0, JoyButtonControl(5)));
    EXPECT_EQ(in.deviceKind(0), DeviceKind::None);
    in.ReleaseAll();
    h.Step();
    EXPECT_TRUE(in.DeviceUp(2, *PadButtonFromName("a")));
    EXPECT_FALSE(in.DeviceHeld(-1, *PadButtonFromName("a")));
}

TEST(Headless, ScriptEventsArriveInTheFirstFrameAtOrAfterTheirTime) {
    HarnessOptions o;
    o.fps = 60;
    SceneHarness h(o);
    h.Load([](Scene&) {});
    std::string error;
    auto script = ParseInputScript(
        "0.1 press Left\n"      // frame 6 (0.1 s), up in frame 7
        "0.105 down Space\n"    // frame 7 (0.1167 s)
        "0.2 up Space\n"        // frame 12
        "0.25 click 100 200\n"  // frame 15 down, 16 up
        "0.3 text hi\n"         // frame 18
        "0.35 focus_lost\n"     // frame 21
        "0.4 quit\n",           // frame 24
        &error);
    ASSERT_TRUE(script) << error;
    h.backend().SetScript(std::move(*script));
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 30 && !h.engine().quitRequested(); ++frame) {
        h.Step();
        Input& in = h.input();
        const std::string f = std::to_string(frame) + ":";
        if (in.GetButtonDown("Left")) seen.push_back(f + "Left down");
        if (in.GetButtonUp("Left")) seen.push_back(f + "Left up");
        if (in.GetKeyDown(Key::Space)) seen.push_back(f + "Space down");
        if (in.GetKeyUp(Key::Space)) seen.push_back(f + "Space up");
        for (const auto& p : in.pointerEvents()) {
            seen.push_back(f + (p.type == PointerEvent::Type::Down ? "pointer down" : "pointer up") + " " +
                           std::to_string(static_cast<int>(p.position.x)) + "," +
                           std::to_string(static_cast<int>(p.position.y)));
        }
        if (!in.inputString().empty()) seen.push_back(f + "text " + in.inputString());
        if (in.focusLost()) seen.push_back(f + "focus lost");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"6:Left down", "7:Left up", "7:Space down", "12:Space up",
                                              "15:pointer down 100,200", "16:pointer up 100,200", "18:text hi",
                                              "21:focus lost"}));
    EXPECT_TRUE(h.engine().quitRequested());
    EXPECT_EQ(h.time().frameCount(), 24);
}

TEST(Input, HeldDownAndUpFollowTheQueuedEvents) {
    SceneHarness h;
    h.Load([](Scene&) {});
    Input& in = h.input();
    in.QueueKey(Key::A, true);
    in.QueueKey(Key::A, true);  // key repeat
    h.Step();
    EXPECT_TRUE(in.GetKeyDown(Key::A));
    EXPECT_TRUE(in.GetKey(Key::A));
    h.Step();
    EXPECT_FALSE(in.GetKeyDown(Key::A));
    EXPECT_TRUE(in.GetKey(Key::A));
    in.QueueKey(Key::A, false);
    in.QueueKey(Key::B, true);
    in.QueueKey(Key::B, false);  // pressed and released between frames
    h.Step();
    EXPECT_TRUE(in.GetKeyUp(Key::A));
    EXPECT_FALSE(in.GetKey(Key::A));
    EXPECT_TRUE(in.GetKeyDown(Key::B));
    EXPECT_TRUE(in.GetKeyUp(Key::B));
    EXPECT_FALSE(in.GetKey(Key::B));
    in.QueueButton("Right", true);
    h.Step();
    EXPECT_TRUE(in.GetKeyDown(Key::RightArrow));
    in.SetButtonKeys("Left", {Key::A});
    in.QueueKey(Key::A, true);
    in.QueueWheel({0, 2});
    h.Step();
    EXPECT_TRUE(in.GetButtonDown("Left"));
    EXPECT_FALSE(in.GetButton("Sideways"));
    EXPECT_EQ(in.mouseWheel(), Vec2(0, 2));
    in.ReleaseAll();
    h.Step();
    EXPECT_TRUE(in.GetButtonUp("Left"));
    EXPECT_FALSE(in.anyKey());
    EXPECT_EQ(in.mouseWheel(), Vec2(0, 0));
}

TEST(Headless, RecordsScreenChangesAndLinks) {
    SceneHarness h;
    h.Load([](Scene&) {});
    h.engine().SetResolution(1920, 1080, false);
    h.engine().SetFullScreenMode(FullScreenMode::FullScreenWindow);
    h.engine().OpenURL("https://arrowclash.example/store");
    EXPECT_EQ(h.engine().screen(), (ScreenState{1920, 1080, FullScreenMode::FullScreenWindow}));
    EXPECT_TRUE(h.engine().screen().fullScreen());
    ASSERT_EQ(h.backend().openedUrls().size(), 1u);
    EXPECT_EQ(h.backend().openedUrls()[0], "https://arrowclash.example/store");
    EXPECT_EQ(h.backend().screenChanges().back(), h.engine().screen());
}

TEST(Random, SeededRangesAreInclusiveOrExclusiveAndRepeatable) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        HarnessOptions o;
        o.seed = 99;
        SceneHarness h(o);
        std::vector<int> draws;
        std::set<int> inclusive, exclusive;
        for (int i = 0; i < 400; ++i) {
            const int a = h.engine().RandomRange(0, 3);
            const int b = h.engine().RandomRangeExclusive(0, 3);
            inclusive.insert(a);
            exclusive.insert(b);
            draws.push_back(a);
        }
        EXPECT_EQ(inclusive, (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(exclusive, (std::set<int>{0, 1, 2}));
        EXPECT_EQ(h.engine().RandomRange(5, 5), 5);
        EXPECT_EQ(h.engine().RandomRangeExclusive(5, 5), 5);
        const float v = h.engine().RandomValue();
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        if (run == 0) {
            first = draws;
        } else {
            EXPECT_EQ(draws, first);
        }
    }
}

}  // namespace
}  // namespace ac::test
