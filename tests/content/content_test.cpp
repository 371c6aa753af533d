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
        for (const std::string& path : {content::LeftChartPath(i), content::RightChartPath(i)}) {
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
    for (auto path : {content::kCountIn3, content::kCountIn2, content::kCountIn1, content::kCountInGo,
                      content::kCountInClass, content::kCountInStarts, content::kCountInNow, content::kMenuSelect,
                      content::kMenuBack}) {
        auto clip = LoadShippedClip(std::string(path));
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->length(), 0.1f);
        EXPECT_LT(clip->length(), 2.0f);
    }
    for (auto font : {content::kFontRegular, content::kFontBold})
        EXPECT_TRUE(std::filesystem::exists(AssetsDir() / std::string(font))) << font;
}

// The left chart's BPS spaces the beat events in seconds, so it must be the
// length of one beat; the editor grid (1 / (BPS x Subdivisions)) is a sixteenth.
TEST(ContentCharts, BeatSpacingIsTheSongsBeat) {
    for (int i = 0; i < kSongs; ++i) {
        const Score& s = Scores()[static_cast<std::size_t>(i)];
        auto left = LoadShippedChart(content::LeftChartPath(i));
        ASSERT_TRUE(left);
        EXPECT_NEAR(left->BPS, 60.0 / s.plan.bpm, 1e-6) << i;
        EXPECT_NEAR(1.0 / (left->BPS * left->Subdivisions), left->BPS / 4.0, 1e-6) << i;
        EXPECT_GE(s.plan.bpm, 90);
        EXPECT_LE(s.plan.bpm, 190);
    }
}

// Every chart note is a sung note of its side, at its onset, in a lane that
// follows the melody (pitch up: lane to the right or stays; down: to the left
// or stays); every sung note has its chart note.
TEST(ContentCharts, NotesAreTheSungNotesOfTheirSide) {
    static constexpr int kScreenOrder[4] = {2, 1, 0, 3};  // lane index of Up, Down, Left, Right from the left
    for (int i = 0; i < kSongs; ++i) {
        const Score& s = Scores()[static_cast<std::size_t>(i)];
        for (Side side : {Side::Opponent, Side::Player}) {
            auto chart = LoadShippedChart(side == Side::Opponent ? content::LeftChartPath(i) : content::RightChartPath(i));
            ASSERT_TRUE(chart);
            std::vector<const gen::SungNote*> sung;
            for (const auto& n : s.melody)
                if (n.side == side) sung.push_back(&n);
            ASSERT_EQ(static_cast<std::size_t>(chart->Notes.Count()), sung.size()) << i;
            for (std::size_t k = 0; k < sung.size(); ++k) {
                const Note& n = chart->Notes[k];
                EXPECT_NEAR(n.SpawnTime, sung[k]->onset, 0.005) << "song " << i << " note " << k;
                EXPECT_EQ(n.Type == NoteType::Trail, sung[k]->hold);
                if (k == 0 || sung[k]->phrase != sung[k - 1]->phrase) continue;
                int lane = kScreenOrder[LaneIndex(n.Dir)], prev = kScreenOrder[LaneIndex(chart->Notes[k - 1].Dir)];
                if (sung[k]->midi > sung[k - 1]->midi) {
                    EXPECT_GE(lane, prev) << "song " << i << " note " << k;
                } else if (sung[k]->midi < sung[k - 1]->midi) {
                    EXPECT_LE(lane, prev) << "song " << i << " note " << k;
                } else {
                    EXPECT_EQ(lane, prev) << "song " << i << " note " << k;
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
        for (const std::string& path : {content::LeftChartPath(i), content::RightChartPath(i)}) {
            auto chart = LoadShippedChart(path);
            ASSERT_TRUE(chart);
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
            auto chart = LoadShippedChart(side == Side::Opponent ? content::LeftChartPath(i) : content::RightChartPath(i));
            ASSERT_TRUE(chart);
            std::vector<const gen::SungNote*> sung;
            for (const auto& n : s.melody)
                if (n.side == side) sung.push_back(&n);
            ASSERT_EQ(static_cast<std::size_t>(chart->Notes.Count()), sung.size());
            for (std::size_t k = 0; k < sung.size(); ++k) {
                const Note& n = chart->Notes[k];
                if (n.Type != NoteType::Trail) continue;
                ++holds;
                double sustain = n.TrailLenght / kNotesSpeed;
                EXPECT_NEAR(sustain, sung[k]->length, 1e-3) << "song " << i << " note at " << n.SpawnTime;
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
        for (const std::string& path : {content::LeftChartPath(i), content::RightChartPath(i)}) {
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
    double notesPerSecond = 0;  // over the side's phrases
    double holdShare = 0;
};

ChartStats StatsOf(int song) {
    const Score& s = Scores()[static_cast<std::size_t>(song)];
    auto chart = LoadShippedChart(content::RightChartPath(song));
    double phraseTime = 0;
    for (const auto& p : s.phrases)
        if (p.side == Side::Player) phraseTime += p.end - p.start;
    int holds = 0;
    for (const Note& n : chart->Notes) holds += n.Type == NoteType::Trail;
    return {chart->Notes.Count() / phraseTime, static_cast<double>(holds) / chart->Notes.Count()};
}

// Density and the share of holds rise through the list: every group of five
// songs is busier than the one before, and the last songs are far harder
// than the first.
TEST(ContentCharts, SongsGetHarderThroughTheList) {
    std::vector<ChartStats> st;
    for (int i = 0; i < kSongs; ++i) {
        st.push_back(StatsOf(i));
        std::printf("song %2d: %.2f notes/s, %.0f%% holds\n", i, st.back().notesPerSecond, st.back().holdShare * 100);
    }
    auto mean = [&](int from, double ChartStats::*field) {
        double sum = 0;
        for (int i = from; i < from + 5; ++i) sum += st[static_cast<std::size_t>(i)].*field;
        return sum / 5;
    };
    for (int g = 5; g < kSongs; g += 5) {
        EXPECT_GT(mean(g, &ChartStats::notesPerSecond), mean(g - 5, &ChartStats::notesPerSecond)) << g;
        EXPECT_GT(mean(g, &ChartStats::holdShare), mean(g - 5, &ChartStats::holdShare)) << g;
    }
    EXPECT_GT(mean(15, &ChartStats::notesPerSecond), 1.8 * mean(0, &ChartStats::notesPerSecond));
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
