// The count-in: its words and sounds at their times, in both styles, the
// match start 4.5 s in, and song 2's opponent change held by a pause.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "stage/game_manager.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::SongRun;
using test::SongRunOptions;

// Which count-in word is shown: "rd", "s", "g", "cls", "strts", "nw" or "".
std::string ShownWord(GameManager& gm) {
    const std::pair<const char*, Ref<GameObject>> words[] = {
        {"rd", gm.rd}, {"s", gm.s}, {"g", gm.g}, {"cls", gm.img_cls}, {"strts", gm.img_strts}, {"nw", gm.img_nw}};
    std::string shown;
    for (const auto& [name, object] : words) {
        if (object->activeSelf()) shown += shown.empty() ? name : std::string("+") + name;
    }
    return shown;
}

// Mean square of the mixed output between two times (seconds of audio).
double Energy(const std::vector<float>& stereo, int rate, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * rate) * 2;
    const auto b = std::min(stereo.size(), static_cast<std::size_t>(to * rate) * 2);
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
    return b > a ? sum / static_cast<double>(b - a) : 0.0;
}

SongRunOptions CaptureSong(int song) {
    SongRunOptions o = test::ForSong(song);
    o.captureAudio = true;
    return o;
}

struct CountInCase {
    int song;
    bool alternate;
};

class CountIn : public ::testing::TestWithParam<CountInCase> {};

TEST_P(CountIn, WordsSoundsAndTheStart) {
    const CountInCase c = GetParam();
    SongRun run(CaptureSong(c.song));
    GameManager& gm = *run.stage();
    // Count-in sounds are one-shot voices of the mixer; before the match
    // starts nothing else sounds.
    std::vector<std::pair<double, int>> voices;  // (game time, voices in use) per frame
    auto stepTo = [&](double at) {
        run.harness().StepUntil([&] {
            voices.emplace_back(run.engine().time().time(), run.engine().audio().voicesInUse());
            return run.engine().time().time() >= at;
        });
    };
    // (sample time, word shown then). The routines resume in frames, so each
    // step may land up to a frame late; samples sit 50 ms inside each step.
    const std::vector<std::pair<double, std::string>> timeline = {{1.95, ""},
                                                                  {2.45, ""},
                                                                  {2.55, c.alternate ? "cls" : "rd"},
                                                                  {3.05, c.alternate ? "strts" : "s"},
                                                                  {3.55, c.alternate ? "nw" : "g"},
                                                                  {4.05, ""},
                                                                  {4.45, ""}};
    for (const auto& [at, word] : timeline) {
        stepTo(at);
        EXPECT_EQ(ShownWord(gm), word) << "at " << at << " s";
        EXPECT_FALSE(run.spawner()->playing()) << "at " << at << " s";
        EXPECT_FALSE(gm.istimerworking);
    }
    stepTo(4.55);
    EXPECT_TRUE(run.spawner()->playing());
    EXPECT_TRUE(run.spawnerRight()->playing());
    EXPECT_TRUE(gm.istimerworking);

    auto voicesAt = [&](double t) {
        int n = 0;
        for (const auto& [time, count] : voices) {
            if (time <= t) n = count;
        }
        return n;
    };
    const std::vector<double> beats =
        c.alternate ? std::vector<double>{2.5, 3.0, 3.5} : std::vector<double>{2.0, 2.5, 3.0, 3.5};
    EXPECT_EQ(voicesAt(beats.front() - 0.02), 0) << "silent before the first sound";
    for (double beat : beats) {
        // A new sound starts within a frame or two of its beat (each lasts
        // longer than a beat, so the count of sounding voices rises).
        EXPECT_GT(voicesAt(beat + 0.02), voicesAt(beat - 0.005)) << "no sound starting at " << beat << " s";
    }
    const auto& audio = run.harness().backend().capturedAudio();
    const int rate = run.engine().audio().sampleRate();
    EXPECT_EQ(Energy(audio, rate, 0.0, beats.front() - 0.02), 0.0);
    EXPECT_GT(Energy(audio, rate, beats.front(), beats.front() + 0.3), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Styles, CountIn,
                         ::testing::Values(CountInCase{0, false}, CountInCase{1, true}, CountInCase{2, true},
                                           CountInCase{3, true}, CountInCase{4, false}, CountInCase{20, false}),
                         [](const auto& info) { return "Song" + std::to_string(info.param.song); });

// Each beat plays its own sound, as a one-shot at half volume. The scene's
// count-in clips are swapped for 0.2 s of a constant level per slot, so the
// mixed output at each beat tells which slot sounded and how loud.
struct BeatSoundCase {
    int song;
    std::vector<float> levels;  // expected slot level at 2.0, 2.5, 3.0 and 3.5 s
};

class CountInSounds : public ::testing::TestWithParam<BeatSoundCase> {};

TEST_P(CountInSounds, EachBeatPlaysItsSlotAtHalfVolume) {
    const BeatSoundCase c = GetParam();
    SongRun run(CaptureSong(c.song));
    // The scene's volume control applies the stored master volume at its
    // start: the volume at which the mixer's "MainVolume" is 0 dB.
    run.engine().store().SetFloat("Volume", 25.0f / 26.0f);
    GameManager& gm = *run.stage();
    const int rate = run.engine().audio().sampleRate();
    auto level = [&](float v) {
        return AudioClip::FromSamples("level", 1, rate, std::vector<float>(static_cast<std::size_t>(rate / 5), v));
    };
    gm._3 = level(0.1f);
    gm._2 = level(0.2f);
    gm._1 = level(0.3f);
    gm._go = level(0.4f);
    gm.aud_cls = level(0.5f);
    gm.aud_strts = level(0.6f);
    gm.aud_nw = level(0.7f);
    run.harness().StepUntil([&] { return run.engine().time().time() >= 4.0; });
    const auto& audio = run.harness().backend().capturedAudio();
    const std::vector<double> beats{2.0, 2.5, 3.0, 3.5};
    for (std::size_t i = 0; i < beats.size(); ++i) {
        // The middle of the sound: clear of the frame the beat lands in.
        const double heard = std::sqrt(Energy(audio, rate, beats[i] + 0.05, beats[i] + 0.15));
        EXPECT_NEAR(heard, 0.5 * c.levels[i], 0.005) << "at " << beats[i] << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, CountInSounds,
                         ::testing::Values(BeatSoundCase{0, {0.1f, 0.2f, 0.3f, 0.4f}},
                                           BeatSoundCase{2, {0.0f, 0.5f, 0.6f, 0.7f}},
                                           BeatSoundCase{20, {0.1f, 0.2f, 0.3f, 0.4f}}),
                         [](const auto& info) { return "Song" + std::to_string(info.param.song); });

// Song 2 swaps opponent 1 for opponent 2 117 s of game time after the match
// start; a pause (time scale 0) holds the timer.
TEST(OpponentChange, Song2ChangesOnceAfter117GameSeconds) {
    SongRun run(test::ForSong(2));
    ASSERT_TRUE(run.StepToMatchStart());
    GameManager& gm = *run.stage();
    const double start = run.engine().time().time();
    EXPECT_TRUE(gm.enemy[1]->activeSelf());
    EXPECT_FALSE(gm.enemy[2]->activeSelf());

    run.StepSeconds(50.0);
    const float timerBeforePause = gm.timer;
    run.engine().time().SetTimeScale(0.0f);
    run.StepSeconds(20.0);  // real seconds, no game time
    EXPECT_EQ(gm.timer, timerBeforePause);
    EXPECT_TRUE(gm.enemy[1]->activeSelf());
    run.engine().time().SetTimeScale(1.0f);

    ASSERT_TRUE(run.harness().StepUntil([&] { return gm.enemy[2]->activeSelf(); }, 120 * 120));
    const double changedAfter = run.engine().time().time() - start;
    // The timer counts frame times down in single precision.
    EXPECT_NEAR(changedAfter, 117.0, 0.1);
    EXPECT_FALSE(gm.enemy[1]->activeSelf());
    EXPECT_FALSE(gm.istimerworking);
    run.StepSeconds(5.0);
    EXPECT_TRUE(gm.enemy[2]->activeSelf());
}

TEST(OpponentChange, OtherSongsKeepTheirOpponent) {
    for (int song : {1, 3}) {
        SongRun run(test::ForSong(song));
        ASSERT_TRUE(run.StepToMatchStart());
        GameManager& gm = *run.stage();
        const std::vector<bool> before = {gm.enemy[1]->activeSelf(), gm.enemy[2]->activeSelf()};
        gm.timer = 0.0f;  // long past due: only song 2 acts on it
        run.StepSeconds(1.0);
        EXPECT_EQ(gm.enemy[1]->activeSelf(), before[0]) << "song " << song;
        EXPECT_EQ(gm.enemy[2]->activeSelf(), before[1]) << "song " << song;
        EXPECT_TRUE(gm.istimerworking) << "the timer runs on for song " << song;
    }
}

}  // namespace
}  // namespace ac
