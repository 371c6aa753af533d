// The song list's panel of the song in focus and its preview: the difficulty
// rating computed from a chart (and how it ranks charts), what the panel
// shows for the song in focus and the chosen difficulty, and the preview
// that fades in from the chorus when a song takes the focus and out when
// the focus moves on, loud enough to hear within a second.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/chart_ops.h"
#include "core/chart_rating.h"
#include "core/content_paths.h"
#include "core/lane_speed.h"
#include "core/song_table.h"
#include "menus/song_select.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/storage/resources.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/audio/audio_clip.h"
#include "support/game_process.h"
#include "support/scene_harness.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <fstream>

namespace ac {
namespace {

Chart ChartOf(std::initializer_list<Note> notes) {
    Chart chart;
    for (const Note& note : notes) chart.Notes.Add(note);
    return chart;
}

Note Tap(float t, Direction d = Direction::Left) { return Note{t, d, NoteType::Normal, 0.0f}; }
Note Hold(float t, float seconds) { return Note{t, Direction::Up, NoteType::Trail, seconds * kNotesSpeed}; }

TEST(ChartRating, DenserChordedAndHeldChartsRateHigher) {
    const float sparse = RateChart(ChartOf({Tap(0), Tap(1), Tap(2), Tap(3)}), kNotesSpeed).rating;
    const float dense =
        RateChart(ChartOf({Tap(0), Tap(0.5f), Tap(1), Tap(1.5f), Tap(2), Tap(2.5f), Tap(3)}), kNotesSpeed).rating;
    const float chords =
        RateChart(ChartOf({Tap(0), Tap(0, Direction::Right), Tap(1), Tap(1, Direction::Right), Tap(2), Tap(3)}),
                  kNotesSpeed)
            .rating;
    const float holds = RateChart(ChartOf({Hold(0, 0.8f), Tap(1), Hold(2, 0.8f), Tap(3)}), kNotesSpeed).rating;
    EXPECT_FLOAT_EQ(sparse, 4.0f / 3.0f);
    EXPECT_GT(dense, sparse);
    EXPECT_GT(chords, sparse);
    EXPECT_GT(holds, sparse);
    // A long rest is not playing time: two phrases far apart rate as one.
    const float apart =
        RateChart(ChartOf({Tap(0), Tap(1), Tap(2), Tap(3), Tap(60), Tap(61), Tap(62), Tap(63)}), kNotesSpeed).rating;
    EXPECT_FLOAT_EQ(apart, sparse);
    EXPECT_FLOAT_EQ(RateChart(ChartOf({Tap(5)}), kNotesSpeed).rating, 1.0f / kMinPhrase);
    EXPECT_EQ(RateChart(Chart{}, kNotesSpeed).notes, 0);
}

// The shipped charts: every song's hard chart rates above its normal one,
// and the function ranks the normal charts of the first and the last song.
TEST(ChartRating, RanksTheShippedCharts) {
    test::SceneHarness h;
    auto rate = [&](int song, int difficulty) {
        const std::optional<Chart> chart = LoadChart(h.engine().resources(), content::RightChartPath(song, difficulty));
        EXPECT_TRUE(chart) << song;
        return chart ? RateChart(*chart, kNotesSpeed) : ChartFacts{};
    };
    for (int song = 0; song < kSongCount; ++song) {
        const ChartFacts normal = rate(song, content::kDifficultyNormal);
        const ChartFacts hard = rate(song, content::kDifficultyHard);
        EXPECT_GT(normal.notes, 0) << song;
        EXPECT_GT(hard.rating, normal.rating) << song;
    }
    EXPECT_GT(rate(kSongCount - 1, 0).rating, rate(0, 0).rating);
}

class SongListPanel : public ::testing::Test {
protected:
    static test::HarnessOptions Options() {
        test::HarnessOptions o;
        o.registerGameScenes = true;
        o.captureAudio = true;
        o.fps = 60;
        return o;
    }
    void Open() {
        h.Load("SongsList");
        h.Step();
        select = h.Find<SongSelect>();
        ASSERT_TRUE(select);
    }
    std::string TextOf(const char* name) { return FindObject(name)->GetBehaviour<Text>()->text; }
    Vec2 CentreOf(const std::string& name) { return FindObject(name)->GetBehaviour<UIRect>()->worldRect().center(); }
    void PointTo(const std::string& name) { h.engine().input().QueuePointer(PointerEvent::Type::Move, CentreOf(name)); }
    // RMS of the captured mix over the last `seconds`.
    double RecentLevel(double seconds) {
        const std::vector<float>& audio = h.backend().capturedAudio();
        const auto count =
            std::min(audio.size(), static_cast<std::size_t>(seconds * h.engine().audio().sampleRate() * 2));
        double sum = 0.0;
        for (std::size_t i = audio.size() - count; i < audio.size(); ++i) sum += double(audio[i]) * audio[i];
        return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    }

    test::SceneHarness h{Options()};
    Ref<SongSelect> select;
};

TEST_F(SongListPanel, ShowsTheSongPlayedLastWithTheBestsOfTheChosenDifficulty) {
    Store& s = h.engine().store();
    s.SetInt("play", 4);
    s.SetInt("difficulty", 1);
    s.SetFloat("bestScore4_hard", 1234.0f);
    s.SetFloat("bestAccuracy4_hard", 98.5f);
    s.SetString("bestGrade4_hard", "A");
    s.SetFloat("bestScore4_normal", 99999.0f);  // the other difficulty's
    Open();
    EXPECT_EQ(select->shownSong(), 4);
    EXPECT_FALSE(select->previewSong());  // silent until a song takes the focus
    EXPECT_EQ(TextOf("SongName"), "Circuit");
    EXPECT_EQ(TextOf("Opponent"), "vs ZEPHRA");
    EXPECT_EQ(TextOf("Tempo").rfind("BPM: 118  |  Length: 1:", 0), 0u) << TextOf("Tempo");
    const ChartFacts& normal = select->Facts(4, 0);
    const ChartFacts& hard = select->Facts(4, 1);
    EXPECT_EQ(TextOf("Notes"),
              "Notes: " + std::to_string(normal.notes) + " normal, " + std::to_string(hard.notes) + " hard");
    EXPECT_EQ(TextOf("BestScore"), "Best score (Hard): 1,234");
    EXPECT_EQ(TextOf("BestAccuracy"), "Best accuracy: 98.50%");
    EXPECT_EQ(TextOf("BestGrade"), "Best grade: A");
    EXPECT_TRUE(FindObject("LockedMark") && FindObject("LockedMark")->activeInHierarchy());  // song 4 is locked

    // The other difficulty, chosen here, shows its own bests.
    h.engine().input().QueuePointer(PointerEvent::Type::Down, CentreOf("setNormal"));
    h.engine().input().QueuePointer(PointerEvent::Type::Up, CentreOf("setNormal"));
    h.Step(2);
    EXPECT_EQ(TextOf("BestScore"), "Best score (Normal): 99,999");
    EXPECT_EQ(TextOf("BestGrade"), "Best grade: -");
}

// The chosen difficulty wears the gold frame and keeps its colours (a button
// that cannot be pressed again would otherwise look greyed out).
TEST_F(SongListPanel, TheChosenDifficultyLooksChosen) {
    Open();
    auto shown = [&](const char* name) { return FindObject(name) && FindObject(name)->activeInHierarchy(); };
    EXPECT_TRUE(shown("setNormalChosen"));
    EXPECT_FALSE(shown("setHardChosen"));
    h.engine().input().QueuePointer(PointerEvent::Type::Down, CentreOf("setHard"));
    h.engine().input().QueuePointer(PointerEvent::Type::Up, CentreOf("setHard"));
    h.Step(2);
    EXPECT_TRUE(shown("setHardChosen"));
    EXPECT_FALSE(shown("setNormalChosen"));
    const Button& hard = *FindObject("setHard")->GetBehaviour<Button>();
    EXPECT_FALSE(hard.interactable);
    EXPECT_EQ(hard.colors.disabledColor, hard.colors.normalColor);
}

TEST_F(SongListPanel, APreviewFadesInFromTheChorusAndOutWhenTheFocusMoves) {
    Open();
    h.StepSeconds(0.5);
    EXPECT_LT(RecentLevel(0.4), 1e-4);  // nothing plays before a focus
    PointTo("item3");                   // a locked song previews too
    h.StepSeconds(select->RestSeconds + 0.05);
    ASSERT_EQ(select->previewSong(), 2);
    EXPECT_EQ(select->shownSong(), 2);
    AudioSource* playing = nullptr;
    for (const Ref<AudioSource>& source : select->Previews) {
        if (source->isPlaying()) playing = source.get();
    }
    ASSERT_NE(playing, nullptr);
    const float chorus = select->PreviewStart(2);
    EXPECT_GT(chorus, 5.0f);
    EXPECT_NEAR(playing->time(), chorus, 0.2f);
    EXPECT_LT(playing->volume, 0.5f);  // still fading in
    h.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(playing->volume, 1.0f);
    // Heard within a second of the focus.
    EXPECT_GT(RecentLevel(0.5), 0.01);

    PointTo("item4");
    h.StepSeconds(select->RestSeconds + 0.05);
    EXPECT_EQ(select->previewSong(), 3);
    EXPECT_GT(playing->volume, 0.0f);  // fading out
    h.StepSeconds(0.6);
    EXPECT_FALSE(playing->isPlaying());
}

// The preview goes through the master volume like every other sound.
TEST(SongListPreview, FollowsTheMasterVolume) {
    auto level = [](float volume) {
        test::HarnessOptions o;
        o.registerGameScenes = true;
        o.captureAudio = true;
        o.fps = 60;
        test::SceneHarness h(o);
        h.engine().store().SetFloat("Volume", volume);
        h.Load("SongsList");
        h.Step();
        h.engine().input().QueuePointer(PointerEvent::Type::Move,
                                        FindObject("item1")->GetBehaviour<UIRect>()->worldRect().center());
        h.StepSeconds(1.2);
        const std::vector<float>& audio = h.backend().capturedAudio();
        const std::size_t count = static_cast<std::size_t>(0.4 * h.engine().audio().sampleRate() * 2);
        double sum = 0.0;
        for (std::size_t i = audio.size() - count; i < audio.size(); ++i) sum += double(audio[i]) * audio[i];
        return std::sqrt(sum / static_cast<double>(count));
    };
    const double loud = level(1.0f);
    const double quiet = level(0.25f);
    EXPECT_GT(loud, 0.01);
    EXPECT_LT(quiet, loud * 0.6);
    EXPECT_GT(quiet, 0.0);
}

// The game itself, headless, writing its mix with --audio-out: silent on the
// list until the pointer comes to rest on a song, then the preview is heard
// within a second.
TEST_F(SongListPanel, ThePreviewIsInTheGamesAudioOutWithinASecondOfTheFocus) {
    Open();
    const Vec2 item = CentreOf("item3");
    test::TempFolder folder("preview-out");
    const std::filesystem::path script = folder.path() / "focus.txt";
    const std::filesystem::path wav = folder.path() / "mix.wav";
    std::ofstream(script) << "1.0 pointer_move " << item.x << " " << item.y << "\n";
    const test::GameProcess run = test::RunGameProcess(
        "--headless --scene SongsList --seconds 2.5 --input " + script.string() + " --audio-out " + wav.string(),
        folder.path() / "data");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto clip = AudioClip::FromFile(wav, "mix");
    ASSERT_NE(clip, nullptr);
    const auto data = clip->data();
    auto level = [&](double from, double to) {
        const auto a = static_cast<std::size_t>(from * clip->frequency()) * 2;
        const auto b = std::min(static_cast<std::size_t>(to * clip->frequency()) * 2, data.size());
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += double(data[i]) * data[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    };
    EXPECT_LT(level(0.0, 1.0), 1e-4);
    const double heard = level(1.5, 2.0);  // the second half-second after the focus
    EXPECT_GT(heard, 0.01);
    std::printf("preview level %.4f RMS from 0.5 s after the focus (before it: %.6f)\n", heard, level(0.0, 1.0));
}

}  // namespace
}  // namespace ac
