// What a player hears of a miss. The song's set-up mutes the player's vocal
// source, so without a sound of its own a match with no input would sound
// exactly like a perfect one. The miss sound (on by default) makes the
// difference, and only there: the two mixes differ in the moments after the
// misses and nowhere else; switched off, they are the same to the sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/chart.h"
#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/audio/mixer.h"
#include "playback/chart_spawner.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input_script.h"
#include "support/game_process.h"
#include "support/lane_script.h"
#include "support/song_run.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using test::SongRun;
using test::SongRunOptions;

struct Mix {
    std::vector<float> samples;     // interleaved, as mixed
    std::vector<double> missTimes;  // the frames in which the player's combo broke
};

Mix PlaySong(bool perfect, std::optional<int> missSound, std::optional<int> hitSounds = std::nullopt) {
    SongRunOptions o = test::ForSong(3);
    o.fps = 60;
    o.captureAudio = true;
    if (missSound) o.ints["MissSound"] = *missSound;
    if (hitSounds) o.ints["HitSounds"] = *hitSounds;
    SongRun run(o);
    Mix mix;
    EXPECT_TRUE(run.StepToMatchStart());
    if (perfect) {
        const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
        const float speed = run.right()->NotesSpeed;
        const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
        run.harness().backend().SetScript(test::ScriptOnTheMusic(*spawner->chart, musicStart, speed));
    }
    int breaks = 0;
    for (int frame = 0; frame < 60 * 300 && !run.spawner()->isOver; ++frame) {
        run.Step();
        const int now = static_cast<int>(run.rightScore()->ComboBreaks);
        if (now > breaks) mix.missTimes.push_back(run.engine().time().realtimeSinceStartup());
        breaks = now;
    }
    EXPECT_TRUE(run.spawner()->isOver);
    mix.samples = run.harness().backend().capturedAudio();
    return mix;
}

TEST(MissSound, ANoInputMatchDiffersFromAPerfectOneOnlyAfterItsMisses) {
    const Mix perfect = PlaySong(true, std::nullopt);
    const Mix silent = PlaySong(false, std::nullopt);
    ASSERT_TRUE(perfect.missTimes.empty());
    ASSERT_GT(silent.missTimes.size(), 10u);
    const std::size_t n = std::min(perfect.samples.size(), silent.samples.size());
    ASSERT_GT(n, 0u);

    // A miss sound lasts 0.22 s; the mix may carry it a frame late, and the
    // master limiter may take 0.08 s more to let go.
    constexpr double kBefore = 1.0 / 60.0, kAfter = 0.22 + 0.08 + 2.0 / 60.0;
    const double rate = Mixer::kDefaultSampleRate;
    std::vector<bool> near(n / Mixer::kOutputChannels, false);
    for (double t : silent.missTimes) {
        const auto from = static_cast<std::size_t>(std::max(0.0, (t - kBefore) * rate));
        const auto to = std::min(near.size(), static_cast<std::size_t>((t + kAfter) * rate));
        for (std::size_t f = from; f < to; ++f) near[f] = true;
    }
    std::size_t differentOutside = 0;
    std::vector<bool> heard(silent.missTimes.size(), false);
    for (std::size_t i = 0; i < n; ++i) {
        if (perfect.samples[i] == silent.samples[i]) continue;
        const std::size_t frame = i / Mixer::kOutputChannels;
        if (!near[frame]) {
            ++differentOutside;
            continue;
        }
        for (std::size_t m = 0; m < silent.missTimes.size(); ++m) {
            const double t = static_cast<double>(frame) / rate;
            if (t >= silent.missTimes[m] - kBefore && t < silent.missTimes[m] + kAfter) heard[m] = true;
        }
    }
    EXPECT_EQ(differentOutside, 0u);
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](bool h) { return h; }));  // every miss is heard
}

TEST(MissSound, SwitchedOffANoInputMatchSoundsLikeAPerfectOne) {
    const Mix perfect = PlaySong(true, 0);
    const Mix silent = PlaySong(false, 0);
    ASSERT_GT(silent.missTimes.size(), 10u);
    EXPECT_EQ(perfect.samples, silent.samples);
}

// Hit sounds are off unless switched on; on, a perfect run ticks at its hits.
TEST(HitSounds, AreHeardOnlyWhenSwitchedOn) {
    const Mix plain = PlaySong(true, std::nullopt);
    const Mix off = PlaySong(true, std::nullopt, 0);
    const Mix on = PlaySong(true, std::nullopt, 1);
    EXPECT_EQ(plain.samples, off.samples);
    ASSERT_EQ(plain.samples.size(), on.samples.size());
    EXPECT_NE(plain.samples, on.samples);
}

// The same through the command line's --audio-out: a run without input and a
// run whose script presses every note on the music write WAV files that
// differ only where the first has its misses.
TEST(MissSound, TheAudioOutFilesOfANoInputAndAPerfectRunDifferOnlyAfterTheMisses) {
    // The perfect script, timed on the same deterministic run in-process.
    std::string script;
    std::vector<double> missTimes;
    {
        SongRunOptions o = test::ForSong(3);
        o.fps = 120;
        SongRun run(o);
        ASSERT_TRUE(run.StepToMatchStart());
        const Ref<ChartSpawnerRight> spawner = run.spawnerRight();
        const float speed = run.right()->NotesSpeed;
        const double musicStart = run.engine().time().time() + static_cast<double>(spawner->Offset / speed);
        for (const ScriptedEvent& e : test::ScriptOnTheMusic(*spawner->chart, musicStart, speed).events) {
            char line[96];
            std::snprintf(line, sizeof line, "%.6f %s %s\n", e.time,
                          e.kind == ScriptedEvent::Kind::KeyDown ? "down" : "up", std::string(KeyName(e.key)).c_str());
            script += line;
        }
        // Without input a plain arrow is given up half a lane's travel after its arrival.
        for (const Note& note : spawner->chart->Notes) {
            missTimes.push_back(musicStart + note.SpawnTime + 0.5 / static_cast<double>(speed));
        }
    }
    test::TempFolder folder;
    const auto scriptFile = folder.path() / "perfect.txt";
    std::FILE* f = std::fopen(scriptFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(script.c_str(), f);
    std::fclose(f);
    const auto run = [&](const std::string& name, bool perfect) {
        const auto wav = folder.path() / (name + ".wav");
        const test::GameProcess p = test::RunGameProcess(
            "--headless --fps 120 --scene SongScene --song 3 --seconds 120 --report --audio-out '" + wav.string() +
                "'" + (perfect ? " --input '" + scriptFile.string() + "'" : std::string()),
            folder.path() / name);
        EXPECT_EQ(p.exitCode, 0) << p.out;
        EXPECT_EQ(p.report["match"]["isOver"], true);
        EXPECT_EQ(p.report["right"]["ComboBreaks"], perfect ? 0.0 : static_cast<double>(missTimes.size()));
        return AudioClip::FromFile(wav, name);
    };
    const auto perfect = run("perfect", true);
    const auto silent = run("silent", false);
    ASSERT_TRUE(perfect && silent);
    const auto a = perfect->data();
    const auto b = silent->data();
    const std::size_t n = std::min(a.size(), b.size());
    ASSERT_GT(n, 0u);
    const double rate = perfect->frequency();
    constexpr double kBefore = 2.0 / 120.0, kAfter = 0.22 + 0.08 + 2.0 / 120.0;
    std::size_t outside = 0, inside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const double t = static_cast<double>(i / 2) / rate;
        const bool near = std::any_of(missTimes.begin(), missTimes.end(),
                                      [t](double m) { return t >= m - kBefore && t < m + kAfter; });
        ++(near ? inside : outside);
    }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(inside, 0u);
}

}  // namespace
}  // namespace ac
