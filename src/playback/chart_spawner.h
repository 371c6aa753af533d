#pragma once
// The chart spawners: one per side. At the chart start a spawner loads its
// chart, schedules the side's audio tracks on the audio clock and queues the
// notes in the order they fall due; one timed routine walks that queue and
// hands each note to the side's lane controller at its time. With beat calls
// on it also starts one routine per beat time of each of the five beat rates.
// Nothing looks at the chart again after the start: the routines count game
// time, the music runs on the audio clock.
//
// A chart of 100,000 notes thus costs one routine and a queue of 20-byte
// entries, not 100,000 routines. Each note still takes the place in the
// frame's order of routines that a routine of its own, begun at the start,
// would have had (RoutineScheduler::ReserveOrder), so the arrows of both sides,
// the beat events and the camera moves happen in the same order as ever.

#include "core/chart.h"
#include "core/chart_ops.h"
#include "core/game_config.h"
#include "core/side.h"
#include "core/song_bests.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

namespace ac {

class PauseUI;
class VersusBar;
class Text;

template <class Side>
class ChartSpawnerT : public BehaviourOf<typename Side::Spawner>, public ChartFileOps {
public:
    using Self = typename Side::Spawner;
    using Lanes = typename Side::Lanes;

    // Class-level members; each side has its own set.
    static inline Ref<Self> instance;
    static inline float CurrentOffset = 0.0f;      // Offset at the last start with beat calls on
    static inline float CurrentNotesSpeed = 0.0f;  // Player.NotesSpeed at that moment
    static inline Event<> Beat;
    static inline Event<> BeatQuarter;
    static inline Event<> BeatHalf;
    static inline Event<> BeatDouble;
    static inline Event<> BeatQuadruple;
    static inline Event<> ChartStart;

    // Resource path of the chart to play; checkChart replaces it.
    std::string FilePath = "/ChartTest.bytes";
    // One chart resource path per song index 0..19.
    std::vector<std::string> ChartFile;
    Ref<Lanes> Player;
    // The chart being played; empty when it could not be loaded.
    std::optional<Chart> chart;
    bool SendBeatCalls = false;
    float Offset = 1.0f;                    // numerator of the lead-in Offset / Player.NotesSpeed (seconds)
    float BeatsModifier = 1.0f;             // multiplies the chart's beat spacing
    Ref<AudioSource> Vox;                   // vocal track; its clip's length bounds the beat events
    Ref<AudioSource> Instruments;           // instrumental track
    std::vector<RoutineHandle> NotesQueue;  // the routine that spawns the current start's notes (none without notes)
    std::vector<RoutineHandle> Beats;       // beat routines of the current start

    // Called by the count-in.
    void playGame();
    // The argument is not consulted: the chart always comes from FilePath.
    void StartChart(const std::string& filepath);
    // FilePath from the song index (stored "play").
    void checkChart();

    bool playing() const { return Playing; }
    // Notes the current start queued (the chart's notes less those it skipped).
    std::size_t queuedNotes() const { return queuedNotes_; }

    // The shortest beat spacing the spawner schedules (seconds): the quarter
    // beat then lasts one frame at 240 frames per second, the fastest display
    // we pace for. Beat events only move the camera and the characters, which
    // cannot show more than one change a frame, and a chart asking for less
    // (BPS 0.001) would otherwise start a routine per 0.25 ms of the song:
    // 7.75 x 60 routines a second of clip at most, 418,500 for 15 minutes.
    static constexpr float kMinBeatSpacing = 1.0f / 60.0f;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

protected:
    // Hooks the left spawner uses for the match end; no-ops here.
    void BeforeRegister() {}
    void BeforeCheckChart() {}

    bool Playing = false;         // from the chart start until the match ends
    double musicStartsAt_ = 0.0;  // game time at which the music's first sample is heard
    // A test from the editor starts part-way into the song (playback/test_play.h);
    // all three are 0 in a match.
    double musicFrom_ = 0.0;  // song seconds the music starts at
    double notesFrom_ = 0.0;  // song seconds before which notes are left out
    double songFrom_ = 0.0;   // song seconds of the chart start: note times are counted from it
    std::size_t queuedNotes_ = 0;
    // The chart of FilePath as it was read on a worker from the set-up on, so
    // that the two sides' charts load side by side during the count-in
    // rather than one after the other at its end. Taken by the first start
    // that plays that path.
    struct Prefetch {
        std::future<std::optional<Chart>> chart;
        std::string path;
        Prefetch() = default;
        // A copy of the spawner reads its own at its own set-up.
        Prefetch(const Prefetch&) {}
        Prefetch& operator=(const Prefetch&) { return *this; }
    };
    Prefetch prefetched_;

    double MusicClock() const;
    std::optional<Chart> TakeChart();

private:
    Self& self() { return static_cast<Self&>(*this); }

    // One note of the queue and its place among the chart's notes that play.
    struct QueuedNote {
        Note note;
        std::uint32_t place;
    };
    // `notes` in the order they fall due; `firstPlace` is the order place of
    // the first note in chart order, `start` the game time of the start,
    // `lead` how much earlier than its time each note's arrow is made.
    Routine SpawnNotesInTime(std::vector<QueuedNote> notes, double start, double lead, std::uint64_t firstPlace);
    void QueueNotes(const Chart& chart);
    Routine BeatAfter(float t, Event<>& event);
    Routine BeatBeatQuater(float t) { return BeatAfter(t, BeatQuarter); }
    Routine BeatBeatHalf(float t) { return BeatAfter(t, BeatHalf); }
    Routine BeatBeat(float t) { return BeatAfter(t, Beat); }
    Routine BeatBeatDouble(float t) { return BeatAfter(t, BeatDouble); }
    Routine BeatBeatQuadruple(float t) { return BeatAfter(t, BeatQuadruple); }
    void ScheduleBeats(float spacing);
};

// The opponent's spawner: feeds PlayerChart, fires the beat events the stage
// listens to, and ends the match when the instrumental track stops.
class ChartSpawner final : public ChartSpawnerT<LeftSide> {
public:
    // Match end (results panels, best score, unlock, rate panel).
    bool isOver = false;
    Ref<GameObject> PauseBtn;
    bool CheckIfComplete = false;
    Ref<PauseUI> PauseScript;  // a PauseMenuView (playback/pause_menu_view.h)
    Ref<VersusBar> Bar;
    Ref<PlayerScoreRight> PlayerScore;  // the human side's score keeper
    Ref<GameObject> EnemyWinner;
    Ref<GameObject> PlayerWinner;
    Ref<GameObject> NewVersionPanel;
    Ref<Text> ScoreWinner;
    Ref<Text> ScoreLoser;
    std::vector<Ref<AudioSource>> MusicAndVoxSources;
    // Off for a match of two players: it stores no best score and unlocks nothing.
    bool StoresResults = true;

    // Runs the match end; called by the end check.
    void gameover();
    // Stores the player's score as the song's best when it beats it.
    void saveScore();
    // Unlocks the song after the current one.
    void unlockNext();
    // Rate panel buttons.
    void backToGame();
    void rate();

    // The result, once the match is over.
    bool playerWon() const { return playerWon_; }
    float finalScore() const { return finalScore_; }
    // False once the chart started without an instrumental that can play (no
    // clip, or one of no samples): the match then runs on the game clock for
    // the charts' length, and its result stores nothing.
    bool musicPlays() const { return !silentEnd_; }
    // The player's grade (core/grade.h), whether the score beat the stored
    // best of the song on this difficulty, and that best before the match.
    const std::string& grade() const { return grade_; }
    bool newBest() const { return best_.newBest; }
    float oldBest() const { return best_.oldBest; }

    void OnUpdate() override;

private:
    friend class ChartSpawnerT<LeftSide>;
    void BeforeRegister();    // hides both winner panels
    void BeforeCheckChart();  // hides the rate panel
    bool PauseMenuShown() const;
    // While the chart plays: whether the instrumental can mark the end, and
    // if not when the game clock does.
    void CheckMusic();
    double ChartsEnd() const;

    std::string linkGame{config::kStoreLink};
    bool playerWon_ = false;
    float finalScore_ = 0.0f;
    std::optional<double> silentEnd_;  // game time of the end when no instrumental plays
    std::string grade_;
    BestChange best_;
};

// The player's spawner: feeds PlayerChartRight. Its class-level events and
// floats are its own; nothing subscribes to them.
class ChartSpawnerRight final : public ChartSpawnerT<RightSide> {};

extern template class ChartSpawnerT<LeftSide>;
extern template class ChartSpawnerT<RightSide>;

}  // namespace ac
