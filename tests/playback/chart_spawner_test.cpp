// The chart spawners: choosing the chart, the lead-in and the scheduled audio
// start, note creation times, beat events, and restarts.

#include "lanes/lane_rig.h"
#include "platform/files/log.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace ac::test {
namespace {

// The tolerance unit of the timing checks: creation and beat times may be one of it late, arrow
// arrivals may be off by 2.5 of it, about 21 ms.
constexpr double kFrame = 1.0 / 120.0;

// Notes go in exactly as given, without sorting, so a test can hand the spawner an unordered list.
// bps acts as the seconds between full beats: 0.5 over a 10 s clip gives 20 of them.
Chart MakeChart(std::vector<Note> notes, float bps = 0.5f) {
    Chart chart;
    chart.BPS = bps;
    for (const Note& n : notes) chart.Notes.Add(n);
    return chart;
}

Note At(float t, Direction dir = Direction::Left, NoteType type = NoteType::Normal, float trail = 0.0f) {
    return ChartFileOps::NewNote(t, dir, type, trail);
}

// Counts and times of the beat events of one side, while it lives.
template <class Spawner>
class BeatLog {
public:
    // The events are static members of the spawner class, so the log hears every spawner of that
    // class. Build it before the start, because ChartStart fires inside playGame() and a later log
    // would miss it.
    BeatLog() {
        Watch(Spawner::ChartStart, "start");
        Watch(Spawner::BeatQuarter, "quarter");
        Watch(Spawner::BeatHalf, "half");
        Watch(Spawner::Beat, "full");
        Watch(Spawner::BeatDouble, "double");
        Watch(Spawner::BeatQuadruple, "quadruple");
    }
    // The static events outlive the log, and each callback holds its `this`; a callback left
    // subscribed would write into a destroyed map when the next test fires a beat.
    ~BeatLog() {
        for (auto& [event, token] : tokens_) event->Unsubscribe(token);
    }
    // The callbacks point at the original log, and a copy would hold the same tokens and
    // unsubscribe them a second time.
    BeatLog(const BeatLog&) = delete;
    BeatLog& operator=(const BeatLog&) = delete;

    // Looking up a name that has no entry adds an empty list, so an event that never fired reads
    // as zero times. The returned reference stays valid and grows as further beats arrive.
    const std::vector<double>& times(const std::string& name) { return times_[name]; }
    std::size_t count(const std::string& name) { return times_[name].size(); }

private:
    // Stores the game time of each firing, not the audio time, so the tests subtract `started` and
    // add the lead-in themselves. The name is captured by value because the parameter is gone by
    // the time the event fires.
    void Watch(Event<>& event, std::string name) {
        tokens_.emplace_back(&event, event.Subscribe([this, name] { times_[name].push_back(time().time()); }));
    }
    // Each token is kept beside its event, since the destructor has to hand it back to the event
    // that issued it.
    std::vector<std::pair<Event<>*, EventToken>> tokens_;
    std::map<std::string, std::vector<double>> times_;
};

// One side's lanes with a spawner and a chart on disk. Use it in this order: construct, add a
// BeatLog if beats matter, Start(), then step the game. The game is declared before the rig so
// that it is destroyed after it.
template <class Side>
struct SpawnerMatch {
    using Rig = LaneRig<Side>;
    HeadlessGame game;
    Rig rig;
    double started = 0.0;  // game time of the start

    // The chart file is written before the scene loads. `tweak` runs inside the load callback,
    // after Build and before the first step, so changed offsets and speeds are in place from the
    // first frame on.
    explicit SpawnerMatch(const Chart& chart, float voxSeconds = 10.0f, std::function<void(Rig&)> tweak = {}) {
        game.WriteChart("charts/test", chart);
        typename Rig::Options o;
        o.withSpawner = true;
        o.voxSeconds = voxSeconds;
        o.chartFiles = {"charts/test"};
        game.Load([&](Scene& s) {
            rig.Build(s, o);
            if (tweak) tweak(rig);
        });
        // Without this step FilePath would still be the spawner's built-in default, and playGame()
        // would not look for charts/test.
        game.Step();  // set-up and checkChart
    }
    // Takes the time before playGame(), so that all later times count from the same instant.
    // Calling it again restarts the song and moves the zero point to the new start.
    void Start() {
        started = time().time();
        rig.spawner->playGame();
    }
    // Game times at which arrows were created, until `until` seconds after the start.
    std::vector<double> CreationTimes(double until) {
        // Watches the lanes' running total of arrows, so arrows made before the call are not
        // reported, two made in one frame get the same time, and a hold note counts twice. `until`
        // counts from the start of the song, not from this call. The loop ends on game time, so it
        // must not be entered while the time scale is zero.
        std::vector<double> out;
        std::int64_t seen = rig.lanes->stats().arrows;
        while (time().time() < started + until) {
            game.Step();
            for (std::int64_t n = rig.lanes->stats().arrows; seen < n; ++seen) out.push_back(time().time() - started);
        }
        return out;
    }
};

// The first frame at or after `due` (seconds after the start).
void ExpectFrameAfter(double at, double due, const std::string& what) {
    // Early is wrong beyond rounding, and late is allowed by one frame: a note due at 0.5 s passes
    // from 0.5 to about 0.5083 s.
    EXPECT_GE(at, due - 1e-6) << what;
    EXPECT_LT(at, due + kFrame + 1e-6) << what;
}

// --- choosing the chart -------------------------------------------------------

struct ChoiceCase {
    // No value leaves the "play" key unset, which is a different case from storing 0.
    std::optional<int> play;
    int entries;
    std::string expected;
};

class CheckChart : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CheckChart, TakesTheSongsEntryOrEntryZero) {
    const ChoiceCase c = GetParam();
    HeadlessGame game;
    if (c.play) game.engine().store().SetInt("play", *c.play);
    LaneRig<RightSide> rig;
    LaneRig<RightSide>::Options o;
    o.withSpawner = true;
    // Only names are listed and no chart files are written; that is enough because the test never
    // starts the song and looks only at FilePath.
    for (int i = 0; i < c.entries; ++i) o.chartFiles.push_back("chart" + std::to_string(i));
    game.Load([&](Scene& s) { rig.Build(s, o); });
    EXPECT_EQ(rig.spawner->FilePath, "/ChartTest.bytes");  // until its first frame
    game.Step();
    EXPECT_EQ(rig.spawner->FilePath, c.expected);
}

// 19 and 20 lie on either side of the end of a 20-entry list: 19 is the last usable index, 20
// already falls back to entry 0. Negative indexes fall back as well, and 5 is out of range once
// the list has just 3 entries.
INSTANTIATE_TEST_SUITE_P(SongIndex, CheckChart,
                         ::testing::Values(ChoiceCase{std::nullopt, 20, "chart0"}, ChoiceCase{7, 20, "chart7"},
                                           ChoiceCase{19, 20, "chart19"}, ChoiceCase{20, 20, "chart0"},
                                           ChoiceCase{25, 20, "chart0"}, ChoiceCase{-1, 20, "chart0"},
                                           ChoiceCase{5, 3, "chart0"},  // a short list
                                           ChoiceCase{2, 3, "chart2"},
                                           ChoiceCase{0, 0, ""}));  // no list: nothing to play

// --- lead-in and audio --------------------------------------------------------

struct LeadCase {
    float offset;
    float notesSpeed;
    // Offset divided by speed, in seconds: offset 1 at speed 4 gives 0.25, and offset 0 starts the
    // music at once.
    double leadIn;
};

class LeadIn : public ::testing::TestWithParam<LeadCase> {};

TEST_P(LeadIn, BothTracksStartOffsetOverSpeedLaterOnTheAudioClock) {
    const LeadCase c = GetParam();
    SpawnerMatch<RightSide> m(MakeChart({}), 10.0f, [&](auto& rig) {
        rig.spawner->Offset = c.offset;
        rig.lanes->NotesSpeed = c.notesSpeed;
    });
    // Read before the start, because the tracks are scheduled relative to the audio clock at that
    // moment.
    const double dsp0 = audio().dspTime();
    m.Start();
    // Scheduled sources count as playing at once, still at position 0.
    EXPECT_TRUE(m.rig.instruments->isPlaying());
    EXPECT_TRUE(m.rig.vox->isPlaying());
    EXPECT_FLOAT_EQ(m.rig.instruments->time(), 0.0f);
    // Runs one second past the lead-in so that there is playback to measure. With offset 1 and
    // speed 0.5 the lead-in is 2 s, the run ends at about 3 s, and both tracks should stand near 1
    // s.
    m.game.RunUntil(m.started + c.leadIn + 1.0);
    // The audio clock runs with game time here; the track has played what
    // the clock ran past the scheduled start.
    const double played = audio().dspTime() - (dsp0 + c.leadIn);
    EXPECT_NEAR(m.rig.instruments->time(), played, 1e-3);
    EXPECT_NEAR(m.rig.vox->time(), played, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(OffsetsAndSpeeds, LeadIn,
                         ::testing::Values(LeadCase{1.0f, 1.0f, 1.0}, LeadCase{2.0f, 1.0f, 2.0},
                                           LeadCase{1.0f, 0.5f, 2.0}, LeadCase{1.0f, 4.0f, 0.25},
                                           LeadCase{0.0f, 1.0f, 0.0}));

// The speed of 0.8 gives a lead-in of 1 / 0.8 = 1.25 s with the spawner's untouched offset, which
// this expectation takes to be 1.
TEST(LeadIn, MusicStartsExactlyAtTheLeadIn) {
    SpawnerMatch<RightSide> m(MakeChart({}), 10.0f, [](auto& rig) { rig.lanes->NotesSpeed = 0.8f; });
    const double dsp0 = audio().dspTime();
    m.Start();
    double firstHeard = -1.0;
    // The 3 s limit makes a track that never starts fail the check below, with firstHeard still at
    // -1, instead of looping forever.
    while (firstHeard < 0.0 && audio().dspTime() < dsp0 + 3.0) {
        m.game.Step();
        // Subtracting the track's own position from the clock gives the instant it began, even
        // when that lay inside a frame. This is why the tolerance can be 1 ms, well below a frame.
        if (m.rig.instruments->time() > 0.0f) firstHeard = audio().dspTime() - m.rig.instruments->time();
    }
    EXPECT_NEAR(firstHeard - dsp0, 1.25, 1e-3);
}

// --- notes --------------------------------------------------------------------

TEST(Notes, EachArrowIsCreatedInTheFirstFrameAfterItsSpawnTime) {
    // Two notes share 1.0 to show that one frame can create both. 2.337 falls between frames
    // (280.44 frames of 1/120 s), so its arrow has to wait for the next one.
    const std::vector<float> times = {0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 2.337f};
    std::vector<Note> notes;
    for (float t : times) notes.push_back(At(t, Direction::Up));
    SpawnerMatch<RightSide> m(MakeChart(notes));
    m.Start();
    EXPECT_EQ(m.rig.spawner->queuedNotes(), times.size());
    const std::vector<double> created = m.CreationTimes(3.0);
    ASSERT_EQ(created.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) ExpectFrameAfter(created[i], times[i], "note " + std::to_string(i));
}

// One hold note makes one entry in HoldNotes but adds two to the arrow total, so arrow counts
// cannot be read as note counts.
TEST(Notes, HoldNotesArriveWithTheirTrailAndTwoArrows) {
    SpawnerMatch<RightSide> m(MakeChart({At(0.5f, Direction::Right, NoteType::Trail, 0.35f)}));
    m.Start();
    m.CreationTimes(1.0);
    ASSERT_EQ(m.rig.lanes->HoldNotes.size(), 1u);
    EXPECT_FLOAT_EQ(m.rig.lanes->HoldNotes[0]->TrailLenght, 0.35f);
    EXPECT_EQ(m.rig.lanes->stats().arrows, 2);
}

TEST(Notes, UnknownLanesAndTypesAreSkippedTheRestPlays) {
    LogCapture log;
    // The casts make a lane and a note type that the spawner does not know. Of five notes, those
    // at 0.1, 0.3 and 0.5 remain, so the second arrow created is the chart's third note.
    SpawnerMatch<RightSide> m(MakeChart({At(0.1f), At(0.2f, static_cast<Direction>(7)), At(0.3f),
                                         At(0.4f, Direction::Up, static_cast<NoteType>(3)), At(0.5f)}));
    m.Start();
    EXPECT_EQ(m.rig.spawner->queuedNotes(), 3u);
    const auto created = m.CreationTimes(1.0);
    ASSERT_EQ(created.size(), 3u);
    ExpectFrameAfter(created[1], 0.3, "third note");
    EXPECT_TRUE(log.Contains("skipped 2 note(s)"));
}

TEST(Notes, NotesWithATimeThatIsNoFiniteNumberAreSkippedTheRestPlays) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // Four of the six notes carry a non-finite number: three in the time and one only in the trail
    // length. Negative infinity is skipped too, and does not count as a note before the start that
    // is due at once.
    SpawnerMatch<RightSide> m(
        MakeChart({At(nan), At(0.1f), At(inf), At(0.2f, Direction::Up, NoteType::Trail, nan), At(-inf), At(0.3f)}));
    m.Start();
    EXPECT_EQ(m.rig.spawner->queuedNotes(), 2u);
    const auto created = m.CreationTimes(1.0);
    ASSERT_EQ(created.size(), 2u) << "a NaN wait would have held back every note after it";
    ExpectFrameAfter(created[1], 0.3, "last note");
    EXPECT_TRUE(log.Contains("skipped 4 note(s) with a time or trail length that is not a finite number"));
}

TEST(Notes, EmptyEntriesOfTheFilesListAreSkippedTheOtherNotesPlay) {
    const Chart chart = MakeChart({At(0.2f), At(0.4f), At(0.6f)});
    SpawnerMatch<RightSide> m(chart);
    // The file as another writer may leave it: the list's second entry is
    // empty (an ObjectNull record in place of the reference to note 6).
    std::vector<std::uint8_t> bytes = WriteChartFile(chart);
    const std::uint8_t secondRef[] = {9, 6, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(secondRef), std::end(secondRef));
    // Stops the test if the byte pattern is not in the file, since erasing five bytes at the end
    // iterator would be undefined behaviour.
    ASSERT_NE(at, bytes.end());
    // The reference takes five bytes and its replacement one, so everything after it moves up by
    // four.
    at = bytes.erase(at, at + 5);
    bytes.insert(at, std::uint8_t{10});
    // Replacing the file this late still works because the chart is read in playGame(), not in the
    // constructor's first step. The stream is a temporary, so it is flushed and closed at the end
    // of this statement, before Start() reads the file.
    std::ofstream(m.game.dataFolder() / "Resources" / "charts" / "test.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    m.Start();
    EXPECT_EQ(m.rig.spawner->queuedNotes(), 2u);
    const auto created = m.CreationTimes(1.0);
    ASSERT_EQ(created.size(), 2u);
    ExpectFrameAfter(created[0], 0.2, "first note");
    ExpectFrameAfter(created[1], 0.6, "third note");
}

// Shared times must keep the chart's order, so the sort by time has to be stable: at 0.5 Down
// comes before Right, and at 1.0 Up before Left, as they were listed.
TEST(Notes, NotesOutOfOrderPlayInTimeOrderAndSharedTimesInChartOrder) {
    // A note before the start is due at once.
    SpawnerMatch<RightSide> m(
        MakeChart({At(1.0f, Direction::Up), At(0.5f, Direction::Down), At(1.0f, Direction::Left),
                   At(0.5f, Direction::Right), At(-0.2f, Direction::Up), At(0.0f, Direction::Left)}));
    m.Start();
    EXPECT_EQ(m.rig.spawner->queuedNotes(), 6u);
    const std::vector<double> created = m.CreationTimes(1.5);
    struct Expected {
        float noteTime;
        Direction dir;
    };
    const std::vector<Expected> expected = {{-0.2f, Direction::Up},   {0.0f, Direction::Left}, {0.5f, Direction::Down},
                                            {0.5f, Direction::Right}, {1.0f, Direction::Up},   {1.0f, Direction::Left}};
    ASSERT_EQ(created.size(), expected.size());
    // Arrows still holds every arrow in creation order, which lets index i stand for the same
    // arrow in `created`, `expected` and the lanes.
    ASSERT_EQ(m.rig.lanes->Arrows.size(), expected.size());  // none has flown its way yet
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& arrow = m.rig.lanes->Arrows[i];
        EXPECT_FLOAT_EQ(arrow->noteTime, expected[i].noteTime) << i;
        EXPECT_EQ(arrow->direction, expected[i].dir) << i;
        // A note at -0.2 cannot be created before the start, so its due time is clamped to 0,
        // while its noteTime keeps the negative value.
        ExpectFrameAfter(created[i], std::max(0.0, static_cast<double>(expected[i].noteTime)),
                         "arrow " + std::to_string(i));
    }
}

TEST(Notes, ANoteDueBeforeTheStartArrivesAsLateAsItsTimeSays) {
    // Speed 1: an arrow needs 1 s, so a note 0.4 s before the start arrives 0.6 s after it.
    for (const float t : {-0.4f, -0.75f, 0.0f}) {
        // The arrow is created at once but must have part of its flight behind it. For -0.75 at
        // speed 1 it arrives 0.25 s after the start; beginning the flight from zero would make it
        // arrive at 1 s.
        SpawnerMatch<RightSide> m(MakeChart({At(t)}), 10.0f, [](auto& rig) { rig.lanes->NotesSpeed = 1.0f; });
        m.Start();
        m.game.Step();
        ASSERT_EQ(m.rig.lanes->Arrows.size(), 1u) << t;
        auto arrow = m.rig.lanes->Arrows[0];
        while (arrow->NormalizedPosition < 1.0f) m.game.Step();
        // The 2.5 frames leave room for the arrival being seen only at a frame's end.
        EXPECT_NEAR(time().time() - m.started, 1.0 + static_cast<double>(t), 2.5 * kFrame) << t;
    }
}

TEST(Notes, TimeScaleZeroHoldsTheNotesStillToCome) {
    SpawnerMatch<RightSide> m(MakeChart({At(0.2f), At(0.6f), At(0.6f, Direction::Up)}));
    m.Start();
    // Stops between the first note at 0.2 and the pair at 0.6, so the pause catches two notes
    // still waiting.
    m.game.RunUntil(m.started + 0.4);
    ASSERT_EQ(m.rig.lanes->stats().arrows, 1);
    time().SetTimeScale(0.0f);
    m.game.Step(240);
    EXPECT_EQ(m.rig.lanes->stats().arrows, 1);
    // Has to come before CreationTimes, whose loop waits for game time to advance. The two
    // remaining notes are still due at 0.6 s of game time, however many frames the pause took.
    time().SetTimeScale(1.0f);
    const std::vector<double> created = m.CreationTimes(1.0);  // game time stood still meanwhile
    ASSERT_EQ(created.size(), 2u);
    ExpectFrameAfter(created[0], 0.6, "second note");
    ExpectFrameAfter(created[1], 0.6, "third note");
}

// The flight takes 1 / speed and the music begins offset / speed after the start, so the arrow
// lands at music time (1 - offset) / speed. Offset 2 at speed 1 gives -1, a second before the
// music; offset 0.5 at speed 2 gives 0.25.
TEST(Notes, ArrowAtSpawnTimeZeroReachesTheReceptorAtMusicTimeOneMinusOffsetOverSpeed) {
    struct Case {
        float offset;
        float speed;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.5f, 2.0f}}) {
        SpawnerMatch<RightSide> m(MakeChart({At(0.0f)}), 10.0f, [&](auto& rig) {
            rig.spawner->Offset = c.offset;
            rig.lanes->NotesSpeed = c.speed;
        });
        const double dsp0 = audio().dspTime();
        m.Start();
        // Called only to advance the game until the arrow exists; the times it returns are not
        // needed.
        m.CreationTimes(0.1);
        auto arrow = m.rig.lanes->Arrows.at(0);
        while (arrow->NormalizedPosition < 1.0f) m.game.Step();
        // Music time at that frame (negative before it starts).
        const double music = audio().dspTime() - dsp0 - c.offset / c.speed;
        EXPECT_NEAR(music, (1.0 - c.offset) / c.speed, 2.5 * kFrame) << c.offset << " " << c.speed;
    }
}

TEST(Notes, WithOffsetTwoAnArrowArrivesOneSecondBeforeItsMusicTime) {
    // The arrow is created at 3 s and lands at 4 s. The music began at 2 s, so it stands at 2 s
    // when the arrow lands, one second short of the note's own 3 s.
    SpawnerMatch<RightSide> m(MakeChart({At(3.0f)}), 10.0f, [](auto& rig) {
        rig.spawner->Offset = 2.0f;
        rig.lanes->NotesSpeed = 1.0f;
    });
    m.Start();
    m.CreationTimes(3.1);
    auto arrow = m.rig.lanes->Arrows.at(0);
    while (arrow->NormalizedPosition < 1.0f) m.game.Step();
    EXPECT_NEAR(m.rig.instruments->time(), 2.0, 2.5 * kFrame);
}

TEST(Notes, AChartThatCannotBeLoadedPlaysNothingButTheMusicAndTheOtherSideStillStart) {
    HeadlessGame game;
    game.WriteChart("charts/right", MakeChart({At(0.2f)}));
    LaneRig<LeftSide> left;
    LaneRig<RightSide> right;
    game.Load([&](Scene& s) {
        LaneRig<LeftSide>::Options lo;
        lo.withSpawner = true;
        lo.chartFiles = {"charts/missing"};
        left.Build(s, lo);
        LaneRig<RightSide>::Options ro;
        ro.withSpawner = true;
        ro.chartFiles = {"charts/right"};
        right.Build(s, ro);
    });
    // Without this flag the start event would not be sent at all, chart or no chart.
    left.spawner->SendBeatCalls = true;
    game.Step();
    BeatLog<ChartSpawner> beats;
    left.spawner->playGame();  // the count-in's order is right then left; either way
    right.spawner->playGame();
    EXPECT_FALSE(left.spawner->chart.has_value());
    EXPECT_TRUE(left.spawner->playing());
    EXPECT_TRUE(left.instruments->isPlaying());
    EXPECT_EQ(beats.count("start"), 1u);  // the stage still follows the music
    // The beat spacing comes from the chart, so with no chart there is nothing to schedule,
    // although the start event still goes out.
    EXPECT_TRUE(left.spawner->Beats.empty());
    game.Step(60);
    EXPECT_EQ(left.lanes->stats().arrows, 0);
    EXPECT_EQ(right.lanes->stats().arrows, 1);
}

// --- beats --------------------------------------------------------------------

TEST(Beats, TenSecondClipWithSpacingHalfFiresTwentyFullBeats) {
    SpawnerMatch<LeftSide> m(MakeChart({}, 0.5f), 10.0f, [](auto& rig) {
        rig.spawner->SendBeatCalls = true;
        rig.lanes->NotesSpeed = 1.0f;
    });
    BeatLog<ChartSpawner> log;
    m.Start();
    EXPECT_EQ(log.count("start"), 1u);
    // All beats are queued at the start, in one list for the five rates. A 10 s clip with 0.5 s
    // spacing holds 10 / 0.125 = 80 quarters, then half as many for each doubling of the spacing.
    EXPECT_EQ(m.rig.spawner->Beats.size(), 80u + 40u + 20u + 10u + 5u);
    // Covers the 1 s lead-in and the 10 s clip, plus another second in which a surplus beat would
    // show up.
    m.game.RunUntil(m.started + 12.0);
    struct Rate {
        const char* name;
        double spacing;
        std::size_t count;
    };
    for (const Rate r : {Rate{"quarter", 0.125, 80}, Rate{"half", 0.25, 40}, Rate{"full", 0.5, 20},
                         Rate{"double", 1.0, 10}, Rate{"quadruple", 2.0, 5}}) {
        const auto& times = log.times(r.name);
        ASSERT_EQ(times.size(), r.count) << r.name;
        for (std::size_t k = 0; k < times.size(); ++k) {
            // Beat time t fires when the music has played t: lead-in 1 s.
            ExpectFrameAfter(times[k] - m.started, 1.0 + static_cast<double>(k) * r.spacing,
                             std::string(r.name) + " " + std::to_string(k));
        }
    }
    // The last full beat is for t = 9.5: a beat at the clip's length gets none.
    EXPECT_LT(log.times("full").back() - m.started, 1.0 + 10.0 - 1e-3);
}

// The spacing is 0.5 * 2 = 1 s, so a 6 s clip holds full beats for t = 0 to 5. The offset of 2 at
// speed 1 shifts them to 2 to 7 s after the start.
TEST(Beats, BeatsModifierAndOffsetScaleTheSchedule) {
    SpawnerMatch<LeftSide> m(MakeChart({}, 0.5f), 6.0f, [](auto& rig) {
        rig.spawner->SendBeatCalls = true;
        rig.spawner->BeatsModifier = 2.0f;  // S = 1
        rig.spawner->Offset = 2.0f;
        rig.lanes->NotesSpeed = 1.0f;
    });
    BeatLog<ChartSpawner> log;
    m.Start();
    // The start copies the spawner's offset and the lanes' speed into class-wide values, which can
    // be read without a spawner at hand.
    EXPECT_FLOAT_EQ(ChartSpawner::CurrentOffset, 2.0f);
    EXPECT_FLOAT_EQ(ChartSpawner::CurrentNotesSpeed, 1.0f);
    m.game.RunUntil(m.started + 9.0);
    ASSERT_EQ(log.count("full"), 6u);
    // The beat for t = 0 fires when the music starts, 2 s after the start.
    ExpectFrameAfter(log.times("full")[0] - m.started, 2.0, "first beat");
    ExpectFrameAfter(log.times("full")[5] - m.started, 7.0, "last beat");
}

// A rate's count is the clip length divided by its spacing, rounded up, because the beat at t = 0
// counts: 3.5 / 1 gives 4 full beats and 3.5 / 4 still gives 1 quadruple.
TEST(Beats, BeatsFollowTheVoxClipLength) {
    SpawnerMatch<LeftSide> m(MakeChart({}, 1.0f), 3.5f, [](auto& rig) { rig.spawner->SendBeatCalls = true; });
    m.Start();
    // t = 0, 1, 2, 3 full; 0, 2 double; 0 quadruple; quarter 14; half 7.
    EXPECT_EQ(m.rig.spawner->Beats.size(), 14u + 7u + 4u + 2u + 1u);
}

TEST(Beats, ASpacingBelowTheFloorIsRaisedToIt) {
    // 1e-6 s between beats over a 2 s clip would be 15.5 million routines.
    LogCapture log;
    SpawnerMatch<LeftSide> m(MakeChart({}, 1e-6f), 2.0f, [](auto& rig) {
        rig.spawner->SendBeatCalls = true;
        rig.lanes->NotesSpeed = 1.0f;
    });
    BeatLog<ChartSpawner> beats;
    m.Start();
    EXPECT_TRUE(log.Contains("raised to"));
    // At the floor S = 1/60 s: 2 s hold 120 full beats, 480 quarters ... 30 quadruples.
    const std::size_t expected = 480 + 240 + 120 + 60 + 30;
    // Rounding at the end of the clip may add or drop a beat in each of the five rates, hence the
    // margin of 5.
    EXPECT_NEAR(static_cast<double>(m.rig.spawner->Beats.size()), static_cast<double>(expected), 5.0);
    m.game.RunUntil(m.started + 4.0);  // lead-in 1 s, then the clip
    // Quarters are 1/240 s apart here, closer than the frames, so several fall due in one frame
    // and each must still fire.
    EXPECT_NEAR(static_cast<double>(beats.count("quarter")), 480.0, 2.0) << "every one of them fires";
}

TEST(Beats, OffStopsTheStartBeforeTheBeatCalls) {
    SpawnerMatch<LeftSide> m(MakeChart({At(0.1f)}, 0.5f));
    // These values are static and keep whatever an earlier test left, so the test sets its own
    // marks. If the start wrote them despite the flag being off, 7 and 3 would be gone.
    ChartSpawner::CurrentOffset = 7.0f;
    ChartSpawner::CurrentNotesSpeed = 3.0f;
    BeatLog<ChartSpawner> log;
    m.Start();
    m.game.RunUntil(m.started + 12.0);
    for (const char* e : {"start", "quarter", "half", "full", "double", "quadruple"}) EXPECT_EQ(log.count(e), 0u) << e;
    EXPECT_TRUE(m.rig.spawner->Beats.empty());
    EXPECT_FLOAT_EQ(ChartSpawner::CurrentOffset, 7.0f);
    EXPECT_FLOAT_EQ(ChartSpawner::CurrentNotesSpeed, 3.0f);
    EXPECT_EQ(m.rig.lanes->stats().arrows, 1);  // the notes still play
}

// The spacing is the product of the two, so either one can make it unusable.
struct SpacingCase {
    float bps;
    float modifier;
};

class NoSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(NoSpacing, SchedulesNoBeatsButStillStarts) {
    const SpacingCase c = GetParam();
    SpawnerMatch<LeftSide> m(MakeChart({At(0.1f)}, c.bps), 10.0f, [&](auto& rig) {
        rig.spawner->SendBeatCalls = true;
        rig.spawner->BeatsModifier = c.modifier;
    });
    BeatLog<ChartSpawner> log;
    m.Start();
    // A zero, negative or NaN spacing yields no beats, unlike a tiny positive one, which is raised
    // to the floor and does yield beats.
    EXPECT_TRUE(m.rig.spawner->Beats.empty());
    EXPECT_EQ(log.count("start"), 1u);
    m.game.RunUntil(m.started + 1.0);
    EXPECT_EQ(m.rig.lanes->stats().arrows, 1);
}

INSTANTIATE_TEST_SUITE_P(NotPositive, NoSpacing,
                         ::testing::Values(SpacingCase{0.0f, 1.0f}, SpacingCase{0.5f, 0.0f}, SpacingCase{0.5f, -1.0f},
                                           SpacingCase{-0.5f, 1.0f}, SpacingCase{std::nanf(""), 1.0f}));

TEST(Beats, EachSideHasItsOwnEventsAndFloats) {
    SpawnerMatch<RightSide> m(MakeChart({}, 0.5f), 2.0f, [](auto& rig) {
        rig.spawner->SendBeatCalls = true;
        rig.spawner->Offset = 3.0f;
    });
    // Marks the left side's value before the right side starts with an offset of 3; had the two
    // classes shared the static, it would read 3 at the end.
    ChartSpawner::CurrentOffset = 1.0f;
    BeatLog<ChartSpawner> left;
    BeatLog<ChartSpawnerRight> right;
    m.Start();
    // Far longer than the lead-in plus the 2 s clip, so the right side's four full beats are all
    // through and a stray left one would have been counted.
    m.game.RunUntil(m.started + 40.0);
    EXPECT_EQ(right.count("start"), 1u);
    EXPECT_EQ(right.count("full"), 4u);
    EXPECT_EQ(left.count("start"), 0u);
    EXPECT_EQ(left.count("full"), 0u);
    EXPECT_FLOAT_EQ(ChartSpawnerRight::CurrentOffset, 3.0f);
    EXPECT_FLOAT_EQ(ChartSpawner::CurrentOffset, 1.0f);
}

// --- restarts -------------------------------------------------------------------

TEST(Restart, ASecondStartCancelsEverythingOfTheFirst) {
    SpawnerMatch<LeftSide> m(MakeChart({At(0.5f), At(1.0f)}, 0.5f), 2.0f, [](auto& rig) {
        rig.spawner->SendBeatCalls = true;
        rig.lanes->NotesSpeed = 1.0f;
    });
    BeatLog<ChartSpawner> log;
    m.Start();
    // Early enough that nothing of the first start has happened yet: its first note is due at 0.5
    // s and its first beat at 1 s, so all of it is still waiting when the second start comes.
    m.game.RunUntil(m.started + 0.3);
    m.Start();  // 0.3 s later
    EXPECT_EQ(m.rig.spawner->queuedNotes(), 2u);
    // 31 entries, the beats of a single start: the list is replaced, not added to.
    EXPECT_EQ(m.rig.spawner->Beats.size(), 16u + 8u + 4u + 2u + 1u);
    // Times count from the second start. A note surviving from the first would appear 0.2 s in and
    // make more than two arrows.
    const auto created = m.CreationTimes(4.0);
    ASSERT_EQ(created.size(), 2u);
    ExpectFrameAfter(created[0], 0.5, "first note of the second start");
    ExpectFrameAfter(created[1], 1.0, "second note of the second start");
    // The start event fires at once on each start, so the restart cannot take the first one back;
    // the beats, still waiting, come from the second start alone.
    EXPECT_EQ(log.count("start"), 2u);
    ASSERT_EQ(log.count("full"), 4u);
    ExpectFrameAfter(log.times("full")[0] - m.started, 1.0, "first beat of the second start");
}

// --- lifecycle ------------------------------------------------------------------

TEST(Lifecycle, LeftSpawnerHidesItsPanelsAndEachClassRegistersItsFirst) {
    HeadlessGame game;
    LaneRig<LeftSide> left;
    LaneRig<RightSide> right;
    Ref<GameObject> enemy, player, rate;
    game.Load([&](Scene& s) {
        LaneRig<LeftSide>::Options lo;
        lo.withSpawner = true;
        left.Build(s, lo);
        LaneRig<RightSide>::Options ro;
        ro.withSpawner = true;
        right.Build(s, ro);
        enemy = Ref<GameObject>(&s.CreateObject("EnemyWinner"));
        player = Ref<GameObject>(&s.CreateObject("PlayerWinner"));
        rate = Ref<GameObject>(&s.CreateObject("RatePanel"));
        // Assigned inside the load callback, which is early enough for the spawner to find the
        // panels when it hides them.
        left.spawner->EnemyWinner = enemy;
        left.spawner->PlayerWinner = player;
        left.spawner->NewVersionPanel = rate;
    });
    EXPECT_FALSE(enemy->activeSelf());  // on creation
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_EQ(ChartSpawner::instance, left.spawner);
    EXPECT_EQ(ChartSpawnerRight::instance, right.spawner);
    game.Step();
    EXPECT_FALSE(rate->activeSelf());  // before the first frame
}

// A 16-bit mono WAV of silence, so the clip decodes lazily.
std::filesystem::path WriteWav(const std::filesystem::path& file, int frames) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + static_cast<std::uint32_t>(frames) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<std::uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) u16(0);
    return file;
}

TEST(Lifecycle, ClipsArePreloadedBeforeTheFirstFrame) {
    HeadlessGame game;
    LaneRig<RightSide> rig;
    const auto voxFile = WriteWav(game.dataFolder() / "vox.wav", 8000);
    const auto instFile = WriteWav(game.dataFolder() / "inst.wav", 8000);
    LaneRig<RightSide>::Options o;
    o.withSpawner = true;
    game.Load([&](Scene& s) {
        rig.Build(s, o);
        // Replaces the clips from Build with ones read from files, before the spawner's first
        // frame.
        rig.vox->clip = AudioClip::FromFile(voxFile, "vox");
        rig.instruments->clip = AudioClip::FromFile(instFile, "inst");
    });
    // Makes sure the clips begin unloaded; otherwise the checks after the step would pass without
    // any preloading.
    ASSERT_EQ(rig.vox->clip->loadState(), AudioDataLoadState::Unloaded);
    game.Step();
    // Checks only that loading has begun, since it may not have finished within one step.
    EXPECT_NE(rig.vox->clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_NE(rig.instruments->clip->loadState(), AudioDataLoadState::Unloaded);
}

TEST(Lifecycle, DestroyingTheSpawnerEndsItsRoutines) {
    SpawnerMatch<RightSide> m(MakeChart({At(0.5f)}));
    m.Start();
    // The note at 0.5 s is still waiting when its spawner goes. The lanes' total is read
    // afterwards, so the lanes must outlive the spawner's object.
    Destroy(m.rig.spawner->gameObject());
    m.game.RunUntil(m.started + 1.0);
    EXPECT_EQ(m.rig.lanes->stats().arrows, 0);
}

}  // namespace
}  // namespace ac::test
