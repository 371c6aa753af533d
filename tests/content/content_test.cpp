// The shipped content: every catalogue path loads, every note sits on a sound
// of its side, holds last as long as the sung notes, and the songs get harder.

#include "content_fixture.h"

#include "core/lane_speed.h"
#include "render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ac::testing {
namespace {

using gen::Score;
using gen::Side;

constexpr int kSongs = kSongCount;
constexpr int kDifficulties[] = {content::kDifficultyNormal, content::kDifficultyHard};

std::string ChartPathOf(int song, Side side, int difficulty) {
    return side == Side::Opponent ? content::LeftChartPath(song, difficulty)
                                  : content::RightChartPath(song, difficulty);
}

// Every note chart of a song: both sides, both difficulties.
std::vector<std::string> NoteChartsOf(int song) {
    std::vector<std::string> paths;
    for (int d : kDifficulties)
        for (Side side : {Side::Opponent, Side::Player}) paths.push_back(ChartPathOf(song, side, d));
    return paths;
}

// The sung note of `side` with its onset at `t`, if any.
const gen::SungNote* SungAt(const Score& s, Side side, double t) {
    for (const auto& n : s.melody)
        if (n.side == side && std::fabs(n.onset - t) < 0.005) return &n;
    return nullptr;
}

struct SongAudio {
    std::vector<float> melody;  // what the notes sit on: the vocal clip, or the lead stem
    int rate = 0;
    double instLength = 0;
};

// The sound the chart notes of a song sit on. Songs with a vocal clip: the
// shipped clip. Songs without one carry the melody in the instrumental, mixed
// with the drums; their lead stem is rendered again from the seed.
const SongAudio& AudioOf(int song) {
    static std::map<int, SongAudio> cache;
    auto it = cache.find(song);
    if (it != cache.end()) return it->second;
    SongAudio a;
    auto inst = LoadShippedClip(content::InstrumentalPath(song));
    if (inst) a.instLength = inst->length();
    if (content::HasVocalClip(song)) {
        auto vox = LoadShippedClip(content::VoicesPath(song));
        if (vox) {
            a.melody = MonoSamples(*vox);
            a.rate = vox->frequency();
        }
    } else {
        a.rate = gen::kSongSampleRate;
        a.melody = gen::RenderMelodyStem(Scores()[static_cast<std::size_t>(song)], a.rate);
    }
    return cache.emplace(song, std::move(a)).first->second;
}

TEST(ContentCatalogue, EveryClipAndChartLoads) {
    for (int i = 0; i < kSongs; ++i) {
        SCOPED_TRACE("song " + std::to_string(i));
        auto inst = LoadShippedClip(content::InstrumentalPath(i));
        ASSERT_NE(inst, nullptr);
        EXPECT_GE(inst->length(), 70.0f);
        EXPECT_LE(inst->length(), 150.0f);
        if (i == 2) {
            EXPECT_GE(inst->length(), 130.0f);  // its opponent changes 117 s into the match
        }
        auto vox = LoadShippedClip(content::VoicesPath(i));
        if (content::HasVocalClip(i)) {
            ASSERT_NE(vox, nullptr);
            EXPECT_NEAR(vox->length(), inst->length(), 0.05);  // the vocal clip bounds the beat events
        }
        for (const std::string& path : NoteChartsOf(i)) {
            auto chart = LoadShippedChart(path);
            ASSERT_TRUE(chart) << path;
            EXPECT_GT(chart->Notes.Count(), 40) << path;
            for (const Note& n : chart->Notes) {
                ASSERT_TRUE(IsLane(n.Dir));
                double end = n.SpawnTime + (n.Type == NoteType::Trail ? n.TrailLenght / kNotesSpeed : 0.0);
                EXPECT_GE(n.SpawnTime, 0.0f);
                EXPECT_LT(end, inst->length()) << path << " note at " << n.SpawnTime;
            }
        }
    }
    for (int slot = 0; slot < content::kCameraChartCount; ++slot) {
        auto cam = LoadShippedChart(content::CameraChartPath(slot));
        ASSERT_TRUE(cam) << slot;
        EXPECT_GT(cam->Notes.Count(), 4);
    }
    for (auto path :
         {content::kCountIn3, content::kCountIn2, content::kCountIn1, content::kCountInGo, content::kCountInClass,
          content::kCountInStarts, content::kCountInNow, content::kMenuSelect, content::kMenuBack}) {
        auto clip = LoadShippedClip(std::string(path));
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->length(), 0.1f);
        EXPECT_LT(clip->length(), 2.0f);
    }
    for (auto font : {content::kFontRegular, content::kFontBold})
        EXPECT_TRUE(std::filesystem::exists(AssetsDir() / std::string(font))) << font;
}

// The left chart's BPS spaces the beat events in seconds, so it must be the
// length of one beat; the editor grid (BPS / Subdivisions) is a sixteenth.
TEST(ContentCharts, BeatSpacingIsTheSongsBeat) {
    for (int i = 0; i < kSongs; ++i) {
        const Score& s = Scores()[static_cast<std::size_t>(i)];
        auto left = LoadShippedChart(content::LeftChartPath(i));
        ASSERT_TRUE(left);
        EXPECT_NEAR(left->BPS, 60.0 / s.plan.bpm, 1e-6) << i;
        EXPECT_EQ(left->Subdivisions, 4.0f) << i;
        EXPECT_GE(s.plan.bpm, 90);
        EXPECT_LE(s.plan.bpm, 190);
    }
}

// Every chart note sits on a sung note of its side: the hard chart plays
// every sung note (and some twice, as a chord in two lanes), the normal chart
// a subset of them. Single notes follow the melody from one to the next
// (pitch up: lane to the right or stays; down: to the left or stays).
TEST(ContentCharts, NotesAreTheSungNotesOfTheirSide) {
    static constexpr int kScreenOrder[4] = {2, 1, 0, 3};  // lane index of Up, Down, Left, Right from the left
    for (int i = 0; i < kSongs; ++i) {
        const Score& s = Scores()[static_cast<std::size_t>(i)];
        for (Side side : {Side::Opponent, Side::Player}) {
            std::size_t sungCount = 0;
            for (const auto& n : s.melody) sungCount += n.side == side;
            for (int d : kDifficulties) {
                const std::string path = ChartPathOf(i, side, d);
                auto chart = LoadShippedChart(path);
                ASSERT_TRUE(chart) << path;
                std::vector<const gen::SungNote*> onNote;
                std::vector<int> laneOf;
                std::size_t distinct = 0;
                for (const Note& n : chart->Notes) {
                    const gen::SungNote* sung = SungAt(s, side, n.SpawnTime);
                    ASSERT_NE(sung, nullptr) << path << " note at " << n.SpawnTime << " is on no sung note";
                    if (n.Type == NoteType::Trail) {
                        EXPECT_TRUE(sung->hold) << path << " note at " << n.SpawnTime;
                    }
                    if (!onNote.empty() && onNote.back() == sung) {
                        EXPECT_NE(kScreenOrder[LaneIndex(n.Dir)], laneOf.back()) << path << ": a chord in one lane";
                        EXPECT_EQ(n.Type, NoteType::Normal) << path;
                        EXPECT_EQ(d, content::kDifficultyHard) << path << ": chords are for the hard charts";
                    } else {
                        ++distinct;
                    }
                    onNote.push_back(sung);
                    laneOf.push_back(kScreenOrder[LaneIndex(n.Dir)]);
                }
                if (d == content::kDifficultyHard) {
                    EXPECT_EQ(distinct, sungCount) << path;
                } else {
                    EXPECT_LT(distinct, sungCount) << path;
                }
                // The melody's contour, between single notes of one phrase.
                auto single = [&](std::size_t k) {
                    return (k == 0 || onNote[k - 1] != onNote[k]) &&
                           (k + 1 == onNote.size() || onNote[k + 1] != onNote[k]);
                };
                for (std::size_t k = 1; k < onNote.size(); ++k) {
                    if (!single(k) || !single(k - 1) || onNote[k]->phrase != onNote[k - 1]->phrase) continue;
                    const int lane = laneOf[k], prev = laneOf[k - 1];
                    if (onNote[k]->midi > onNote[k - 1]->midi) {
                        EXPECT_GE(lane, prev) << path << " note " << k;
                    } else if (onNote[k]->midi < onNote[k - 1]->midi) {
                        EXPECT_LE(lane, prev) << path << " note " << k;
                    } else {
                        EXPECT_EQ(lane, prev) << path << " note " << k;
                    }
                }
            }
        }
    }
}

// In the sound a note sits on, the 20 ms after the note carry far more energy
// than the 20 ms before it: each note starts a syllable after a breath. Over
// all shipped notes the smallest ratio measured is about 5 x 10^3 (37 dB);
// the test asks for 1000 (30 dB), which a note off its syllable by more than
// a few milliseconds, or one placed inside a sounding vowel, cannot reach.
TEST(ContentCharts, EveryNoteSitsOnAnOnset) {
    constexpr double kMinRatio = 1000.0;
    double worst = 1e30;
    for (int i = 0; i < kSongs; ++i) {
        const SongAudio& a = AudioOf(i);
        ASSERT_FALSE(a.melody.empty()) << i;
        double songWorst = 1e30;
        for (const std::string& path : NoteChartsOf(i)) {
            auto chart = LoadShippedChart(path);
            ASSERT_TRUE(chart) << path;
            for (const Note& n : chart->Notes) {
                double before = Energy(a.melody, a.rate, n.SpawnTime - 0.020, n.SpawnTime);
                double after = Energy(a.melody, a.rate, n.SpawnTime, n.SpawnTime + 0.020);
                double ratio = after / std::max(before, 1e-12);
                songWorst = std::min(songWorst, ratio);
                EXPECT_GT(ratio, kMinRatio) << path << " note at " << n.SpawnTime;
            }
        }
        std::printf("song %2d: smallest onset energy ratio %.0f\n", i, songWorst);
        worst = std::min(worst, songWorst);
    }
    std::printf("all songs: smallest onset energy ratio %.0f\n", worst);
}

// A hold note's trail is its sung note's sustain in lane progress units, and
// the sound really stops there: just before the end the note still sounds,
// just after it the singer has stopped.
TEST(ContentCharts, HoldTrailsMatchTheSungSustains) {
    constexpr double kMinDrop = 20.0;
    double worst = 1e30;
    int holds = 0;
    for (int i = 0; i < kSongs; ++i) {
        const Score& s = Scores()[static_cast<std::size_t>(i)];
        const SongAudio& a = AudioOf(i);
        for (Side side : {Side::Opponent, Side::Player}) {
            for (int d : kDifficulties) {
                auto chart = LoadShippedChart(ChartPathOf(i, side, d));
                ASSERT_TRUE(chart);
                for (const Note& n : chart->Notes) {
                    if (n.Type != NoteType::Trail) continue;
                    ++holds;
                    const gen::SungNote* sung = SungAt(s, side, n.SpawnTime);
                    ASSERT_NE(sung, nullptr);
                    double sustain = n.TrailLenght / kNotesSpeed;
                    EXPECT_NEAR(sustain, sung->length, 1e-3) << "song " << i << " note at " << n.SpawnTime;
                    EXPECT_GE(sustain, gen::kHoldMinSeconds);
                    double end = n.SpawnTime + sustain;
                    double inside = Energy(a.melody, a.rate, end - 0.070, end - 0.035);
                    double outside = Energy(a.melody, a.rate, end + 0.010, end + 0.040);
                    double drop = inside / std::max(outside, 1e-12);
                    worst = std::min(worst, drop);
                    EXPECT_GT(drop, kMinDrop) << "song " << i << " hold at " << n.SpawnTime;
                }
            }
        }
    }
    std::printf("%d holds: smallest energy drop at a hold's end %.0f\n", holds, worst);
    EXPECT_GT(holds, 100);
}

// Notes of one lane must be playable one by one. Two heads in one lane need
// two hit windows between them (0.29 s), or one press may take both in turn;
// after a hold note's end the next head of its lane must stay outside the hit
// window (0.143 s) for a reaction time more (0.1 s): a key let go while the
// next hold's head is already in the window releases that hold early.
TEST(ContentCharts, SameLaneNotesLeaveTimeToHitEach) {
    const double window = kInputLeaniency / kNotesSpeed;
    EXPECT_NEAR(window, 0.1 / 0.7, 1e-6);
    // (a tenth of a millisecond for the float seconds of the chart file)
    const double sameLane = 2.0 * window - 1e-4, afterHold = window + 0.1 - 1e-4;
    double worstSame = 1e9, worstAfterHold = 1e9;
    for (int i = 0; i < kSongs; ++i) {
        for (const std::string& path : NoteChartsOf(i)) {
            auto chart = LoadShippedChart(path);
            ASSERT_TRUE(chart) << path;
            const Note* last[4] = {nullptr, nullptr, nullptr, nullptr};
            float prevTime = -1;
            for (const Note& n : chart->Notes) {
                ASSERT_TRUE(IsLane(n.Dir));
                ASSERT_GE(n.SpawnTime, prevTime) << path << ": notes out of time order";
                prevTime = n.SpawnTime;
                const Note*& before = last[LaneIndex(n.Dir)];
                if (before) {
                    const double gap = n.SpawnTime - before->SpawnTime;
                    worstSame = std::min(worstSame, gap);
                    EXPECT_GE(gap, sameLane) << path << ": lane " << LaneIndex(n.Dir) << " notes at "
                                             << before->SpawnTime << " and " << n.SpawnTime;
                    if (before->Type == NoteType::Trail) {
                        const double end = before->SpawnTime + before->TrailLenght / kNotesSpeed;
                        worstAfterHold = std::min(worstAfterHold, n.SpawnTime - end);
                        EXPECT_GE(n.SpawnTime - end, afterHold)
                            << path << ": hold at " << before->SpawnTime << " ends at " << end << ", next head in lane "
                            << LaneIndex(n.Dir) << " at " << n.SpawnTime;
                    }
                }
                before = &n;
            }
        }
    }
    std::printf("same lane: smallest head-to-head gap %.3f s, smallest hold-end-to-head gap %.3f s\n", worstSame,
                worstAfterHold);
}

struct ChartStats {
    double notesPerSecond = 0;  // over the side's phrases, the time it plays
    double perSongSecond = 0;   // over the whole song
    double holdShare = 0;
    int holds = 0;
    int chords = 0;        // arrows that share their onset with the one before
    double firstNote = 0;  // seconds into the music
};

ChartStats StatsOf(int song, int difficulty) {
    const Score& s = Scores()[static_cast<std::size_t>(song)];
    auto chart = LoadShippedChart(content::RightChartPath(song, difficulty));
    double phraseTime = 0;
    for (const auto& p : s.phrases)
        if (p.side == Side::Player) phraseTime += p.end - p.start;
    ChartStats st;
    int holds = 0;
    for (int k = 0; k < chart->Notes.Count(); ++k) {
        holds += chart->Notes[k].Type == NoteType::Trail;
        st.chords += k > 0 && chart->Notes[k].SpawnTime == chart->Notes[k - 1].SpawnTime;
    }
    st.notesPerSecond = chart->Notes.Count() / phraseTime;
    st.perSongSecond = chart->Notes.Count() / s.length;
    st.holds = holds;
    st.holdShare = static_cast<double>(holds) / chart->Notes.Count();
    st.firstNote = chart->Notes.Count() ? chart->Notes[0].SpawnTime : 1e9;
    return st;
}

// The player's charts get harder through the list: the normal ones from
// about 1.5 notes a second (while the player's side plays) on the first song
// to about 4 on the last, the hard ones up to about 7 with chords and more
// holds; every group of five songs is busier than the one before, and the
// first note to play comes within 8 s of the music's start.
TEST(ContentCharts, SongsGetHarderThroughTheList) {
    std::vector<ChartStats> normal, hard;
    for (int i = 0; i < kSongs; ++i) {
        normal.push_back(StatsOf(i, content::kDifficultyNormal));
        hard.push_back(StatsOf(i, content::kDifficultyHard));
        const ChartStats &n = normal.back(), &h = hard.back();
        std::printf(
            "song %2d: normal %.2f notes/s (%.2f over the song), %.0f%% holds, first at %.1f s; "
            "hard %.2f notes/s (%.2f), %.0f%% holds, %d chords\n",
            i, n.notesPerSecond, n.perSongSecond, n.holdShare * 100, n.firstNote, h.notesPerSecond, h.perSongSecond,
            h.holdShare * 100, h.chords);
        EXPECT_LT(n.firstNote, 8.0) << i;
        EXPECT_LT(h.firstNote, 8.0) << i;
        EXPECT_GT(h.notesPerSecond, 1.25 * n.notesPerSecond) << i;
        EXPECT_GT(h.holds, n.holds) << i;
        EXPECT_GT(h.chords, 0) << i;
        EXPECT_EQ(n.chords, 0) << i;
    }
    EXPECT_NEAR(normal.front().notesPerSecond, 1.5, 0.3);
    EXPECT_NEAR(normal.back().notesPerSecond, 4.0, 0.5);
    EXPECT_NEAR(hard.back().notesPerSecond, 7.0, 0.8);
    auto mean = [](const std::vector<ChartStats>& st, int from) {
        double sum = 0;
        for (int i = from; i < from + 5; ++i) sum += st[static_cast<std::size_t>(i)].notesPerSecond;
        return sum / 5;
    };
    for (int g = 5; g < kSongs; g += 5) {
        EXPECT_GT(mean(normal, g), mean(normal, g - 5)) << g;
        EXPECT_GT(mean(hard, g), mean(hard, g - 5)) << g;
    }
}

// The camera turns to whoever sings: a note for position 1 (Left) before each
// opponent phrase and for position 4 (Right) before each player phrase.
TEST(ContentCharts, CameraFollowsTheSinger) {
    for (int i = 0; i < kSongs; ++i) {
        const Score& s = Scores()[static_cast<std::size_t>(i)];
        auto cam = LoadShippedChart(content::CameraChartPath(i));
        ASSERT_TRUE(cam);
        for (const auto& p : s.phrases) {
            Direction want = p.side == Side::Opponent ? Direction::Left : Direction::Right;
            bool found = false;
            for (const Note& n : cam->Notes)
                found = found || (n.Dir == want && n.Type == NoteType::Normal && n.SpawnTime <= p.start + 1e-3 &&
                                  n.SpawnTime >= p.start - s.spb - 1e-3);
            EXPECT_TRUE(found) << "song " << i << " phrase at " << p.start;
        }
    }
    // Slots 20 to 29 reuse song 0's camera chart.
    EXPECT_EQ(content::CameraChartPath(25), content::CameraChartPath(0));
}

}  // namespace
}  // namespace ac::testing
