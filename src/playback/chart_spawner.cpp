#include "playback/chart_spawner.h"

#include "core/ad_requests.h"
#include "core/grade.h"
#include "core/song_index.h"
#include "core/song_table.h"
#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "core/audio_offset.h"
#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/audio/mixer.h"
#include "platform/storage/store.h"
#include "platform/files/log.h"
#include "platform/ui/text.h"
#include "platform/core/work.h"
#include "playback/pause_menu_view.h"
#include "playback/test_play.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ac {

template <class Side>
void ChartSpawnerT<Side>::OnCreate() {
    self().BeforeRegister();
    if (!instance) instance = Ref<Self>(&self());
}

template <class Side>
void ChartSpawnerT<Side>::OnStart() {
    self().BeforeCheckChart();
    checkChart();
    if (!FilePath.empty()) {
        prefetched_.path = FilePath;
        prefetched_.chart =
            ac::StartAsync([&resources = ac::resources(), path = FilePath] { return LoadChart(resources, path); });
    }
    // Decoding starts now, well before the count-in ends and the tracks are
    // scheduled; a clip that fails to decode just plays silence.
    if (Vox && Vox->clip) Vox->clip->PreloadAsync();
    if (Instruments && Instruments->clip) Instruments->clip->PreloadAsync();
}

template <class Side>
void ChartSpawnerT<Side>::OnDestroy() {
    if (prefetched_.chart.valid()) prefetched_.chart.wait();  // it reads the engine's resources
    prefetched_.chart = {};
    this->StopAllRoutines();
    time().ClearMasterClock(this);
}

// The game time at which the instrumental track is where the listener hears
// it now: its position less what the device still holds and the player's
// audio offset, counted from the
// moment the chart start scheduled it for. Nothing while it does not play
// (before its start, paused, ended), so game time then runs on its own.
template <class Side>
double ChartSpawnerT<Side>::MusicClock() const {
    if (!Playing || !Instruments || !Instruments->isPlaying()) return std::numeric_limits<double>::quiet_NaN();
    const double position = static_cast<double>(Instruments->time());
    if (position <= musicFrom_) return std::numeric_limits<double>::quiet_NaN();
    return musicStartsAt_ + Instruments->heardTime() - musicFrom_ - AudioOffset::Seconds();
}

template <class Side>
void ChartSpawnerT<Side>::checkChart() {
    const int song = store().GetInt("play");
    if (song >= 0 && song < 20 && static_cast<std::size_t>(song) < ChartFile.size()) {
        FilePath = ChartFile[static_cast<std::size_t>(song)];
    } else if (!ChartFile.empty()) {
        FilePath = ChartFile[0];
    } else {
        FilePath.clear();  // no chart list: this side plays nothing
    }
}

template <class Side>
void ChartSpawnerT<Side>::playGame() {
    StartChart(FilePath);
}

template <class Side>
void ChartSpawnerT<Side>::StartChart(const std::string& /*filepath*/) {
    this->StopAllRoutines();
    Beats.clear();
    NotesQueue.clear();
    queuedNotes_ = 0;

    // A test from the editor: the player's side plays the editor's chart,
    // and both the music and the notes start part-way into the song.
    const TestPlayRequest* test = TestPlay::current();
    if constexpr (std::is_same_v<Side, RightSide>) {
        if (test) FilePath = TestPlay::kEditorChartPath;
        chart = test ? std::optional<Chart>(test->chart) : TakeChart();
    } else {
        chart = TakeChart();
    }
    const float notesSpeed = Player ? Player->NotesSpeed : 0.0f;
    const float leadIn = Offset / notesSpeed;
    // The music is heard `delay` seconds from now, from song second
    // musicFrom_; a note's arrow starts leadIn before the music reaches it.
    const double delay = test ? TestPlay::MusicDelay() : static_cast<double>(leadIn);
    musicFrom_ = TestPlay::MusicFrom();
    notesFrom_ = TestPlay::NotesFrom();
    songFrom_ = TestPlay::ChartFrom(static_cast<double>(leadIn));
    for (const Ref<AudioSource>& track : {Vox, Instruments}) {
        if (!track) continue;
        track->PlayScheduled(audio().dspTime() + delay);
        if (test) track->SetTime(static_cast<float>(musicFrom_));
    }

    Playing = true;
    // From here on the music leads game time, so the routines and the arrows
    // stay on it through stalls and a sound device that falls behind.
    musicStartsAt_ = time().time() + delay;
    AudioOffset::Load();
    if (Instruments) time().SetMasterClock(this, [this] { return MusicClock(); });

    if (chart) {
        QueueNotes(*chart);
    } else {
        LogLine("Chart \"" + FilePath + "\" could not be loaded; this side plays no notes");
    }

    if (!SendBeatCalls) return;

    CurrentOffset = Offset;
    CurrentNotesSpeed = notesSpeed;
    ChartStart.Fire();

    // Without a chart there is no beat spacing, so no beat events either.
    if (chart) ScheduleBeats(chart->BPS * BeatsModifier);
}

template <class Side>
std::optional<Chart> ChartSpawnerT<Side>::TakeChart() {
    if (prefetched_.chart.valid()) {
        std::optional<Chart> early = prefetched_.chart.get();
        if (prefetched_.path == FilePath) return early;
    }
    return Load(FilePath);
}

template <class Side>
void ChartSpawnerT<Side>::QueueNotes(const Chart& chart) {
    std::vector<QueuedNote> queue;
    queue.reserve(chart.Notes.notes().size());
    int unknown = 0;
    int nonFinite = 0;
    for (const Note& note : chart.Notes) {
        if (!IsLane(note.Dir) || (note.Type != NoteType::Normal && note.Type != NoteType::Trail)) {
            ++unknown;
            continue;
        }
        // A NaN or infinite time has no moment to fire at (and a NaN
        // trail has no length to draw).
        if (!std::isfinite(note.SpawnTime) || !std::isfinite(note.TrailLenght)) {
            ++nonFinite;
            continue;
        }
        if (TestPlay::current() && static_cast<double>(note.SpawnTime) < notesFrom_) continue;
        queue.push_back(QueuedNote{note, static_cast<std::uint32_t>(queue.size())});
    }
    if (unknown > 0) {
        LogLine("Chart \"" + FilePath + "\": skipped " + std::to_string(unknown) +
                " note(s) with an unknown lane or type");
    }
    if (nonFinite > 0) {
        LogLine("Chart \"" + FilePath + "\": skipped " + std::to_string(nonFinite) +
                " note(s) with a time or trail length that is not a finite number");
    }
    if (queue.empty()) return;

    // Due times as a wait begun now would have them: a note before the start
    // is due at once (its arrow still starts with the progress of its lateness).
    // Equal times keep chart order. Charts are mostly in time order already.
    const double start = time().time();
    const double lead = Player ? Player->SpawnLead() : 0.0;
    const auto due = [start, from = songFrom_, lead](const QueuedNote& q) {
        return start + std::max(static_cast<double>(q.note.SpawnTime) - from - lead, 0.0);
    };
    const auto earlier = [&due](const QueuedNote& a, const QueuedNote& b) { return due(a) < due(b); };
    if (!std::is_sorted(queue.begin(), queue.end(), earlier)) std::stable_sort(queue.begin(), queue.end(), earlier);
    queuedNotes_ = queue.size();
    const std::uint64_t firstPlace = engine().routines().ReserveOrder(queue.size());
    NotesQueue.push_back(this->StartRoutine(SpawnNotesInTime(std::move(queue), start, lead, firstPlace)));
}

template <class Side>
void ChartSpawnerT<Side>::ScheduleBeats(float spacing) {
    // A spacing that is not positive (or NaN) would never reach the clip's end.
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        if (spacing != 0.0f) {
            LogLine("Chart \"" + FilePath + "\": beat spacing " + std::to_string(spacing) +
                    " s is not a positive number; no beat events");
        }
        return;
    }
    if (spacing < kMinBeatSpacing) {
        LogLine("Chart \"" + FilePath + "\": beat spacing " + std::to_string(spacing) + " s raised to " +
                std::to_string(kMinBeatSpacing) + " s");
        spacing = kMinBeatSpacing;
    }
    // The clip's length bounds the beat times; it is read again at every test.
    auto clipLength = [this]() -> float { return (Vox && Vox->clip) ? Vox->clip->length() : 0.0f; };
    using Starter = Routine (ChartSpawnerT::*)(float);
    struct Rate {
        Starter start;
        float factor;
    };
    static constexpr Rate kRates[] = {
        {&ChartSpawnerT::BeatBeatQuater, 0.25f},   {&ChartSpawnerT::BeatBeatHalf, 0.5f},
        {&ChartSpawnerT::BeatBeat, 1.0f},          {&ChartSpawnerT::BeatBeatDouble, 2.0f},
        {&ChartSpawnerT::BeatBeatQuadruple, 4.0f},
    };
    for (const Rate& rate : kRates) {
        const float step = spacing * rate.factor;
        for (float t = 0.0f; t < clipLength();) {
            Beats.push_back(this->StartRoutine((this->*rate.start)(t)));
            const float next = t + step;
            if (!(next > t)) break;  // the step vanished below float precision
            t = next;
        }
    }
}

template <class Side>
Routine ChartSpawnerT<Side>::SpawnNotesInTime(std::vector<QueuedNote> notes, double start, double lead,
                                              std::uint64_t firstPlace) {
    for (const QueuedNote& queued : notes) {
        const Note& note = queued.note;
        // Resumes in the first frame after the note's due time; the arrow is
        // started from that due time, not from the frame, so it reaches its
        // receptor when the music reaches the note whatever the frame rate.
        const double songTime = static_cast<double>(note.SpawnTime) - songFrom_;
        const double due = start + songTime;
        // A slow note speed draws arrows from further off: they are made
        // `lead` earlier, still started from their due time.
        co_await WaitAt(start + std::max(songTime - lead, 0.0), firstPlace + queued.place);
        if (!Player) continue;
        Lanes& lanes = *Player;
        const std::int64_t before = lanes.stats().arrows;
        lanes.CreateFallingArrow(note.Dir, note.Type, note.TrailLenght, due);
        // The new plain arrow (a hold note's head) learns its note's song time
        // for the timing report.
        if (lanes.stats().arrows > before && !lanes.Arrows.empty()) lanes.Arrows.back()->noteTime = note.SpawnTime;
    }
}

template <class Side>
Routine ChartSpawnerT<Side>::BeatAfter(float t, Event<>& event) {
    const float notesSpeed = Player ? Player->NotesSpeed : 0.0f;
    // Beats before a test's music start are not heard, so not fired.
    if (static_cast<double>(t) < musicFrom_) co_return;
    const float wait = static_cast<float>(static_cast<double>(t) - songFrom_) + Offset / notesSpeed;
    co_await Wait(wait);
    event.Fire();
}

template class ChartSpawnerT<LeftSide>;
template class ChartSpawnerT<RightSide>;

void ChartSpawner::BeforeRegister() {
    if (EnemyWinner) EnemyWinner->SetActive(false);
    if (PlayerWinner) PlayerWinner->SetActive(false);
}

void ChartSpawner::BeforeCheckChart() {
    if (NewVersionPanel) NewVersionPanel->SetActive(false);
}

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

bool ChartSpawner::PauseMenuShown() const {
    if (!PauseScript) return false;
    // PauseUI lives above this layer; it is reached through the view it implements.
    const auto* view = dynamic_cast<const PauseMenuView*>(Ref<Behaviour>::FromLifeline(PauseScript.lifeline()).get());
    return view && view->MenuShown();
}

// Where the later of the two charts ends on the game clock: its last note
// (with its trail) at the receptor, and a second for a late arrow to pass.
double ChartSpawner::ChartsEnd() const {
    double last = 0.0;
    const auto latest = [&last](const std::optional<Chart>& played) {
        if (!played) return;
        for (const Note& note : played->Notes) {
            const double end =
                static_cast<double>(note.SpawnTime) + static_cast<double>(std::max(note.TrailLenght, 0.0f));
            if (std::isfinite(end)) last = std::max(last, end);
        }
    };
    latest(chart);
    if (ChartSpawnerRight::instance) latest(ChartSpawnerRight::instance->chart);
    if (Vox && Vox->clip && Vox->clip->samples() > 0) last = std::max(last, static_cast<double>(Vox->clip->length()));
    return musicStartsAt_ + last + 1.0;
}

void ChartSpawner::CheckMusic() {
    if (!Instruments) return;
    const std::shared_ptr<AudioClip>& clip = Instruments->clip;
    if (clip && clip->samples() > 0) return;
    silentEnd_ = ChartsEnd();
    const std::string what = clip ? "\"" + clip->name() + "\" holds no samples" : "is missing or cannot be read";
    LogLine("Song " + std::to_string(StoredSongIndex()) + ": the instrumental track " + what +
            "; the match runs on the game clock for the chart's length and its result is not stored");
    engine().Notify("The music of this song cannot be played: this match is not counted");
}

void ChartSpawner::OnUpdate() {
    if (!Playing) return;
    // Every frame: a clip whose decoding fails for want of memory drops to no samples later.
    if (!silentEnd_) CheckMusic();
    if (silentEnd_) {
        // No music to mark the end: the game clock does.
        if (time().time() < *silentEnd_) return;
    } else if (!Instruments || Instruments->isPlaying()) {
        // Without an instrumental track nothing marks the end.
        return;
    }
    if (isOver || !CheckIfComplete || !Bar) return;
    // The pause menu holds the music paused: that is no end.
    if (PauseMenuShown()) return;
    gameover();
}

void ChartSpawner::gameover() {
    isOver = true;
    if (PlayerScore && PlayerScore->ScoreText) {
        const std::string line = PlayerScore->ScoreText->text;
        if (ScoreWinner) ScoreWinner->text = line;
        if (ScoreLoser) ScoreLoser->text = line;
    }
    for (const Ref<AudioSource>& source : MusicAndVoxSources) {
        if (source) source->Pause();
    }
    Show(PauseBtn, false);
    // Holds every routine still waiting, the remaining beats among them.
    time().SetTimeScale(0.0f);
    finalScore_ = PlayerScore ? PlayerScore->Score : 0.0f;
    // A test of the editor's chart is no match of the player's, a match of
    // two players stores nothing, and a match whose music could not play was
    // not the song: none of them stores a result or unlocks.
    const bool test = TestPlay::current() != nullptr;
    const bool counts = !test && StoresResults && !silentEnd_;
    if (!test) saveScore();
    // At or below one half the bar leans the player's way.
    playerWon_ = !(Bar->BarPosition > 0.5f);
    if (playerWon_) {
        if (counts) unlockNext();
        Show(PlayerWinner, true);
    } else {
        Show(EnemyWinner, true);
    }
    const int draw = engine().RandomRange(0, 3);
    if (draw == 2 && store().GetInt("updateok") == 0) Show(NewVersionPanel, true);
    Playing = false;
    // The ad wrapper lives across scenes, in a layer above: it answers through AdRequests.
    if (AdRequests* ads = test ? nullptr : AdRequests::Find()) {
        ads->ShowPallasAd();
        ads->SetPacingCounter(1);  // the next request (the transition scene's) is let go
    }
}

void ChartSpawner::saveScore() {
    // RecordResult stores nothing for a song index outside the table.
    if (!PlayerScore) return;
    const PlayerScoreRight& keeper = *PlayerScore;
    const int hits = keeper.hits();
    grade_ = GradeOf(keeper.ShownAccuracy(), hits, static_cast<int>(keeper.ComboBreaks));
    // A match of two players, or one without its music: graded, not recorded.
    if (!StoresResults || silentEnd_) return;
    best_ = RecordResult(StoredSongIndex(), StoredDifficulty(),
                         MatchResult{keeper.Score, keeper.ShownAccuracy(), hits, grade_});
}

void ChartSpawner::unlockNext() {
    const int song = StoredSongIndex();
    // The last song and the indices past it unlock nothing; nor do negative
    // indices, which would only write keys of no song item.
    if (!IsCatalogueSong(song) || !IsCatalogueSong(song + 1)) return;
    // Song item i + 2 is the song with index i + 1.
    // Raised, so that no save, of this game or another, takes an unlock back.
    store().RaiseInt("unlocked_item" + std::to_string(song + 2), 1);
    store().Save();
}

void ChartSpawner::backToGame() { Show(NewVersionPanel, false); }

void ChartSpawner::rate() {
    store().SetInt("updateok", 1);
    store().Save();
    engine().OpenURL(linkGame);
}

}  // namespace ac
