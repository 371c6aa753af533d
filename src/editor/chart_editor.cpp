#include "editor/chart_editor.h"

#include "core/content_paths.h"
#include "core/lane_speed.h"
#include "editor/beat_grid.h"
#include "editor/pattern_ops.h"
#include "editor/spacing_check.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace ac {

// The keyboard as the editor sees it: nothing at all while a text field has
// the focus (its keys are the author's typing).
struct ChartEditor::Keys {
    const Input& input;
    bool typing = false;

    bool Held(Key key) const { return !typing && input.GetKey(key); }
    bool Down(Key key) const { return !typing && input.GetKeyDown(key); }
};

float NoteAngle(Direction dir) {
    switch (dir) {
        case Direction::Up: return 90.0f;
        case Direction::Down: return -90.0f;
        case Direction::Left: return 180.0f;
        case Direction::Right: return 0.0f;
    }
    return 180.0f;
}

float ChartEditor::HeightOf(float seconds) const {
    const float length = TimelineLength();
    const float fraction = length > 0.0f ? Clamp01(seconds / length) : 0.0f;
    return startPosition_.y + (endPosition_.y - startPosition_.y) * fraction;
}

float ChartEditor::GetSubdivision() const {
    return static_cast<float>(static_cast<double>(step_) * StepSeconds(gridBps_, gridSubdivisions_));
}

double ChartEditor::StepLength() const { return StepSeconds(BPS, Subdivisions); }

float ChartEditor::CachedTrailLenght() const { return static_cast<float>(holdSteps_ * StepLength()) * kNotesSpeed; }

float ChartEditor::LaneX(Direction dir) const {
    const Ref<GameObject>* column = nullptr;
    switch (dir) {
        case Direction::Up: column = &UpArrowPos; break;
        case Direction::Down: column = &DownArrorPos; break;
        case Direction::Left: column = &LeftArrowPos; break;
        case Direction::Right: column = &RightArrowPos; break;
    }
    return column && *column ? (*column)->transform().position().x : 0.0f;
}

void ChartEditor::OnStart() {
    gridBps_ = BPS;
    gridSubdivisions_ = Subdivisions;
    CreateWaveform(WaveformSamples, VoxTrack, 0.0f, 1.0f);
    CreateAllNotes();
    if (VoxTrack) {
        if (!VoxClips.empty() && !resumed_) VoxTrack->clip = VoxClips[0];
        VoxTrack->Play();
        VoxTrack->Pause();
    }
    if (InstrumentalTrack) {
        if (!InstrumentalClips.empty() && !resumed_) InstrumentalTrack->clip = InstrumentalClips[0];
        InstrumentalTrack->Play();
        InstrumentalTrack->Pause();
    }
    if (resumed_) SeekBoth(GetSubdivision());
}

int ChartEditor::SongOfTracks() const {
    for (const Ref<AudioSource>* track : {&VoxTrack, &InstrumentalTrack}) {
        if (!*track || !(*track)->clip) continue;
        const std::string& name = (*track)->clip->name();
        for (int song = 0; song < kSongCount; ++song) {
            const std::string folder = content::SongFolder(song);
            if (name == folder + "-Voices" || name == folder + "-Inst") return song;
        }
    }
    return -1;
}

void ChartEditor::StartTestPlay(bool autoplay) {
    if (!CurrentChart || TestPlayScene.empty() || OwnScene.empty()) return;
    StopPlayback();
    Chart chart = *CurrentChart;
    chart.BPS = BPS;
    chart.Subdivisions = Subdivisions;
    resume = Session{CurrentChart,
                     BPS,
                     Subdivisions,
                     Zoom,
                     Scroll,
                     step_,
                     VoxTrack ? VoxTrack->clip : nullptr,
                     InstrumentalTrack ? InstrumentalTrack->clip : nullptr,
                     history_,
                     changes_,
                     savedChanges_};
    const int stored = store().GetInt("play");
    TestPlay::Begin({TestPlayScene, std::move(chart), GetSubdivision(), autoplay, OwnScene, stored});
    const int song = SongOfTracks();
    if (song >= 0) store().SetInt("play", song);
    scenes().LoadScene(TestPlayScene);
}

void ChartEditor::ResumeSession() {
    if (!resume) return;
    Session s = std::move(*resume);
    resume.reset();
    CurrentChart = std::move(s.chart);
    BPS = s.bps;
    Subdivisions = s.subdivisions;
    gridBps_ = BPS;
    gridSubdivisions_ = Subdivisions;
    Zoom = s.zoom;
    Scroll = s.scroll;
    step_ = s.step;
    history_ = std::move(s.history);
    changes_ = s.changes;
    savedChanges_ = s.savedChanges;
    if (VoxTrack && s.vox) VoxTrack->clip = s.vox;
    if (InstrumentalTrack && s.instrumental) InstrumentalTrack->clip = s.instrumental;
    resumed_ = true;
}

void ChartEditor::CreateWaveform(int resolution, Ref<AudioSource>, float start, float) {
    Zoom = Clamp(Zoom, MaxZoom, 1.0f);
    Scroll = Clamp(Scroll, 0.0f, 1.0f);
    if (ChartBackground) {
        ChartBackground->textureScale = {0.0f, Zoom};
        ChartBackground->textureOffset = {0.0f, Scroll};
    }
    if (!Waveform || resolution < 0) return;

    // The clip's samples never change once decoded, so they are read in
    // place rather than copied.
    const std::shared_ptr<AudioClip> clip = SourceClip(WaveformTrack());
    std::span<const float> samples;
    if (clip) samples = clip->data();
    const auto n = static_cast<double>(samples.size());
    constexpr int kWindow = 20;

    const Vec3 from = Waveform->transform().position();
    const Vec3 to = WaveformEndPos ? WaveformEndPos->transform().position() : from;
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(resolution));
    AnimationCurve width;
    for (int i = 0; i < resolution; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(resolution);
        points.push_back(Lerp(from, to, t));
        const double first = std::trunc(t * n - kWindow + start);
        const auto s = static_cast<std::size_t>(std::max(0.0, first));
        // A clip shorter than the window counts its missing values as silence.
        float sum = 0.0f;
        for (std::size_t k = s; k < s + kWindow && k < samples.size(); ++k) sum += std::fabs(samples[k]);
        width.AddKey(t, sum / kWindow);
    }
    Waveform->widthCurve = std::move(width);
    Waveform->widthMultiplier = WaveformWidth;
    Waveform->SetPositions(std::move(points));
    span_ = {};
    span_.clip = clip.get();
}

const Ref<AudioSource>& ChartEditor::WaveformTrack() const {
    return WaveformFromInstrumental && InstrumentalTrack ? InstrumentalTrack : VoxTrack;
}

std::pair<double, double> ChartEditor::VisibleSeconds() const {
    const double length = TimelineLength();
    const double zoom = Zoom;
    if (length <= 0.0 || !(zoom > 0.0)) return {0.0, length};
    const double top = static_cast<double>(Zoom) + Scroll;
    const double perUnit = length / (2.0 * zoom);
    return {std::clamp((top - ViewHalfHeight) * perUnit, 0.0, length),
            std::clamp((top + ViewHalfHeight) * perUnit, 0.0, length)};
}

// Zoomed in, the waveform covers the part of the song in view (and as much
// again around it) with all its points, so it keeps its detail at every
// zoom; it is rebuilt once the view leaves that part or zooms well into it.
// Showing the whole song, it is the one CreateWaveform built.
void ChartEditor::WaveformForView() {
    const std::shared_ptr<AudioClip> source = SourceClip(WaveformTrack());
    AudioClip* clip = source.get();
    const double length = TimelineLength();
    const auto [from, to] = VisibleSeconds();
    const bool whole = length <= 0.0 || to - from >= length * 0.999 || WaveformSamples < 2 || !clip;
    if (whole) {
        if (span_.active || span_.clip != clip) CreateWaveformKeepingView();
        return;
    }
    const double shown = to - from;
    if (span_.active && span_.clip == clip && from >= span_.from && to <= span_.to &&
        span_.to - span_.from <= 4.0 * shown)
        return;
    span_ = {std::max(0.0, from - shown / 2.0), std::min(length, to + shown / 2.0), clip, true};
    const std::span<const float> samples = clip->data();
    const int channels = std::max(1, clip->channels());
    const double rate = clip->frequency();
    const int n = WaveformSamples;
    std::vector<Vec3> points(static_cast<std::size_t>(n));
    AnimationCurve width;
    const double slice = (span_.to - span_.from) / n;
    for (int i = 0; i < n; ++i) {
        // The mean loudness of the point's slice, read at no more than 64
        // places of it.
        const double at = span_.from + slice * i;
        const auto first = static_cast<std::size_t>(at * rate) * static_cast<std::size_t>(channels);
        const auto count = static_cast<std::size_t>(std::max(1.0, slice * rate)) * static_cast<std::size_t>(channels);
        const std::size_t stride = std::max<std::size_t>(1, count / 64);
        float sum = 0.0f;
        int read = 0;
        for (std::size_t k = first; k < first + count && k < samples.size(); k += stride, ++read)
            sum += std::fabs(samples[k]);
        width.AddKey(static_cast<float>(i) / static_cast<float>(n), read > 0 ? sum / static_cast<float>(read) : 0.0f);
    }
    Waveform->widthCurve = std::move(width);
    Waveform->widthMultiplier = WaveformWidth;
    Waveform->SetPositions(std::move(points));
}

void ChartEditor::CreateWaveformKeepingView() {
    const float zoom = Zoom, scroll = Scroll;
    CreateWaveform(WaveformSamples, VoxTrack, 0.0f, 1.0f);
    Zoom = zoom;
    Scroll = scroll;
}

void ChartEditor::OnUpdate() {
    const Keys keys{input(), ui().typingInTextField()};
    SyncGrid();
    HistoryKeys(keys);
    ZoomAndScroll(keys);
    const int stepBefore = step_;
    MoveCursor(keys);
    Jumps(keys);
    Select(stepBefore, keys);
    PatternKeys(keys);
    Playback(keys);
    PlaybackAids();
    FollowView();
    startPosition_ = {WaveformSideOffset, Zoom + Scroll, 0.0f};
    endPosition_ = {WaveformSideOffset, Scroll - Zoom, 0.0f};
    LayOutWaveform();
    Clicks();
    PlaceNotes(keys);
    PositionNotes();
    MusicPlayback();
    if (Readout) {
        std::string text = CursorReadout(GetSubdivision(), BPS, Subdivisions);
        if (selection_) text += " | " + std::to_string(Selected().size()) + " selected";
        if (CheckSpacing) text += " | " + std::to_string(spacingFaults()) + " too close";
        if (PlaybackSpeed < 1.0f) text += " | " + std::to_string(std::lround(PlaybackSpeed * 100.0f)) + " % speed";
        Readout->text = std::move(text);
    }
}

// A new tempo or snap keeps the cursor's time: it moves to the nearest step
// of the new grid (and the paused tracks with it).
void ChartEditor::SyncGrid() {
    if (gridBps_ == BPS && gridSubdivisions_ == Subdivisions) return;
    const double at = GetSubdivision();
    gridBps_ = BPS;
    gridSubdivisions_ = Subdivisions;
    step_ = Clamp(NearestStep(at, StepLength()), 0, MaxStep());
    if (!VoxTrack || !VoxTrack->isPlaying()) SeekBoth(GetSubdivision());
}

void ChartEditor::HistoryKeys(const Keys& keys) {
    const bool control = keys.Held(Key::LeftControl) || keys.Held(Key::RightControl);
    if (!control) return;
    const bool shift = keys.Held(Key::LeftShift) || keys.Held(Key::RightShift);
    if (keys.Down(Key::Z)) {
        shift ? Redo() : Undo();
    } else if (keys.Down(Key::Y)) {
        Redo();
    }
}

// The song time the view keeps in sight: the playhead while the music
// plays, else the cursor.
float ChartEditor::FocusTime() const { return VoxTrack && VoxTrack->isPlaying() ? VoxTime() : GetSubdivision(); }

float ChartEditor::FocusHeight() const {
    const float length = TimelineLength();
    const float fraction = length > 0.0f ? Clamp01(FocusTime() / length) : 0.0f;
    return Zoom + Scroll - 2.0f * Zoom * fraction;
}

void ChartEditor::ZoomAndScroll(const Keys& keys) {
    const float wheel = keys.input.mouseWheel().y;
    if (wheel > 0.1f || wheel < -0.1f) {
        // The wheel zooms about the cursor (the playhead while playing): it
        // stays where it is on screen.
        const float y = FocusHeight();
        const float fraction = Zoom > 0.0f ? (Zoom + Scroll - y) / (2.0f * Zoom) : 0.0f;
        Zoom = Clamp(Zoom + (wheel > 0.0f ? Zoom : -Zoom) * ZoomStep, kMinZoom, kMaxZoom);
        Scroll = y - Zoom + 2.0f * Zoom * fraction;
    }
    // Z and S with Control are undo and save, not scrolling.
    if (!keys.Held(Key::LeftControl) && !keys.Held(Key::RightControl)) {
        // ScrollStep is the distance of one frame at 60 frames per second:
        // the view moves by time, the same at any frame rate.
        const float d = Clamp(ScrollStep / (Zoom * 0.1f), -ScrollStepMax, ScrollStepMax) * time().deltaTime() * 60.0f;
        if (keys.Held(Key::Z)) {
            Scroll -= d;
        } else if (keys.Held(Key::S)) {
            Scroll += d;
        }
    }
    // Some of the song stays in view: its start no higher than half the
    // view below the middle, its end no lower than half the view above it.
    const float bound = Zoom + ViewHalfHeight / 2.0f;
    Scroll = Clamp(Scroll, -bound, bound);
}

// When the cursor has moved (by key, click or seek), or while the music
// plays, the view keeps it within
// FollowMargin of the middle.
void ChartEditor::FollowView() {
    const bool playing = VoxTrack && VoxTrack->isPlaying();
    if (!playing && step_ == followedStep_) return;
    followedStep_ = step_;
    const float margin = ViewHalfHeight * FollowMargin;
    const float y = FocusHeight();
    if (y < -margin) Scroll += -margin - y;
    if (y > margin) Scroll -= y - margin;
}

void ChartEditor::MoveCursor(const Keys& keys) {
    // With Control the arrows move the selected notes (PatternKeys).
    if (keys.Held(Key::LeftControl) || keys.Held(Key::RightControl)) {
        holdingDirection_ = 0.0f;
        return;
    }
    int direction = 0;
    if (keys.Held(Key::UpArrow)) {
        direction = -1;
    } else if (keys.Held(Key::DownArrow)) {
        direction = 1;
    }
    if (direction == 0) {
        holdingDirection_ = 0.0f;
        return;
    }
    if (holdingDirection_ < 1.0f) {
        Step(direction);
        holdingDirection_ = 1.0f;
    }
    holdingDirection_ += time().deltaTime();
    if (holdingDirection_ > 1.5f) {
        Step(2 * direction);
        holdingDirection_ = 1.45f;
    }
}

// Left and Right: a beat back or on; Page Up and Page Down: a measure; Home
// and End: the song's first and last step. Tab: a finer snap (Shift+Tab a
// coarser one), the cursor keeping its time.
void ChartEditor::Jumps(const Keys& keys) {
    const int perBeat = std::max(1, static_cast<int>(std::lround(Subdivisions)));
    const auto toBeat = [&](int beats) {
        // From between two beats the first jump lands on the beat itself.
        const int onBeat = beats < 0 ? (step_ + perBeat - 1) / perBeat : step_ / perBeat;
        Step((onBeat + beats) * perBeat - step_);
    };
    if (keys.Down(Key::LeftArrow)) toBeat(-1);
    if (keys.Down(Key::RightArrow)) toBeat(1);
    if (keys.Down(Key::PageUp)) toBeat(-kBeatsPerMeasure);
    if (keys.Down(Key::PageDown)) toBeat(kBeatsPerMeasure);
    if (keys.Down(Key::Home)) Step(-step_);
    if (keys.Down(Key::End)) Step(MaxStep() - step_);
    if (keys.Down(Key::W)) WaveformFromInstrumental = !WaveformFromInstrumental;
    if (keys.Down(Key::R)) PlaybackSpeed = NextPlaybackSpeed(PlaybackSpeed);
    if (keys.Down(Key::T)) AssistTick = !AssistTick;
    if (keys.Down(Key::B)) Metronome = !Metronome;
    if (keys.Down(Key::J)) LoopSelection = !LoopSelection;
    if (keys.Down(Key::Q)) StartTestPlay(keys.Held(Key::LeftShift) || keys.Held(Key::RightShift));
    if (keys.Down(Key::Tab)) {
        const bool shift = keys.Held(Key::LeftShift) || keys.Held(Key::RightShift);
        Subdivisions = NextSnap(Subdivisions, shift ? -1 : 1);
        if (CurrentChart) CurrentChart->Subdivisions = Subdivisions;
        SyncGrid();
    }
}

int ChartEditor::MaxStep() const {
    const double step = StepLength();
    if (step <= 0.0) return 0;
    const double last = std::trunc(static_cast<double>(TimelineLength()) / step + 1e-9);
    return static_cast<int>(std::clamp(last, 0.0, 2.0e9));
}

void ChartEditor::Step(int s) {
    step_ = Clamp(step_ + s, 0, MaxStep());
    SeekBoth(GetSubdivision());
}

void ChartEditor::SeekTo(double seconds) {
    SyncGrid();
    step_ = Clamp(NearestStep(seconds, StepLength()), 0, MaxStep());
    SeekBoth(GetSubdivision());
}

void ChartEditor::Playback(const Keys& keys) {
    if (!VoxTrack) return;
    if (VoxTrack->isPlaying()) {
        if (keys.Held(Key::P) || keys.Down(Key::Space)) StopPlayback();
    } else if (keys.Down(Key::Space)) {
        StartPlayback();
    }
}

void ChartEditor::LayOutWaveform() {
    if (!Waveform) return;
    WaveformForView();
    const int n = Waveform->positionCount();
    if (span_.active) {
        const double slice = (span_.to - span_.from) / n;
        const float x = startPosition_.x;
        for (int k = 0; k < n; ++k)
            Waveform->SetPosition(k, {x, HeightOf(static_cast<float>(span_.from + slice * k)), 0.0f});
        return;
    }
    for (int k = 0; k < n; ++k) {
        const float t = Clamp01(static_cast<float>(k) / static_cast<float>(n));
        Waveform->SetPosition(k, startPosition_ + (endPosition_ - startPosition_) * t);
    }
}

// A click on the timeline: on a lane column it toggles that lane's note at
// the step clicked, left of the lanes it moves the cursor there, and a drag
// from there selects the range it covers. Clicks on the panels are theirs.
void ChartEditor::Clicks() {
    const float length = TimelineLength();
    const float height = startPosition_.y - endPosition_.y;
    if (length <= 0.0f || height <= 0.0f) return;
    Ref<Camera> camera = Camera::Main();
    if (!camera) return;
    for (const PointerEvent& e : input().pointerEvents()) {
        if (e.type == PointerEvent::Type::Up) {
            dragging_ = false;
            continue;
        }
        if (e.type == PointerEvent::Type::Down && ui().Raycast(e.position)) continue;
        if (e.type == PointerEvent::Type::Move && !dragging_) continue;
        const std::optional<Vec3> at = camera->ScreenToStagePoint(e.position);
        if (!at) continue;
        const double seconds = Clamp01((startPosition_.y - at->y) / height) * length;
        if (e.type == PointerEvent::Type::Move) {
            const double step = StepLength();
            const double to = step > 0.0 ? std::round(seconds / step) * step : seconds;
            if (std::fabs(to - dragFrom_) < step / 2.0 && !selection_) continue;
            selection_ = std::pair{std::min(dragFrom_, to), std::max(dragFrom_, to)};
            ColourMarkers();
            continue;
        }
        const float fraction = (startPosition_.y - at->y) / height;
        if (fraction < 0.0f || fraction > 1.0f) continue;
        constexpr std::array<Direction, 4> kLanes{Direction::Left, Direction::Down, Direction::Up, Direction::Right};
        const float spacing = std::fabs(LaneX(Direction::Down) - LaneX(Direction::Left));
        const float half = spacing > 0.0f ? spacing / 2.0f : 0.09f;
        std::optional<Direction> lane;
        for (Direction d : kLanes) {
            if (std::fabs(at->x - LaneX(d)) <= half) lane = d;
        }
        const float laneLeft = LaneX(Direction::Left) - half;
        if (!lane && (at->x > laneLeft || at->x < WaveformSideOffset - 2.0f * half)) continue;
        SeekTo(static_cast<double>(fraction * length));
        if (lane && CurrentChart) {
            ToggleNoteAt(GetSubdivision(), *lane);
        } else {
            // On the waveform: the start of a drag, and no selection yet.
            dragging_ = true;
            dragFrom_ = GetSubdivision();
            selection_.reset();
            ColourMarkers();
        }
    }
}

void ChartEditor::PlaceNotes(const Keys& keys) {
    if (!CurrentChart) return;
    std::optional<Direction> dir;
    if (keys.Held(Key::Alpha1)) {
        dir = Direction::Left;
    } else if (keys.Held(Key::Alpha2)) {
        dir = Direction::Down;
    } else if (keys.Held(Key::Alpha3)) {
        dir = Direction::Up;
    } else if (keys.Held(Key::Alpha4)) {
        dir = Direction::Right;
    }
    if (!dir) {
        keypressedCounter_ = 0.0f;
        holdSteps_ = 0;
        holdRecorded_ = false;
        return;
    }
    if (keypressedCounter_ < 1.0f) NormalNoteCreation(*dir);
    TrailCreation(*dir, keys);
}

void ChartEditor::NormalNoteCreation(Direction dir) {
    holdSteps_ = 0;
    keypressedCounter_ += 1.0f;
    // Paused, the tracks wait at the cursor; playing, the cursor is the
    // playhead's step and the music plays on.
    if (VoxTrack && !VoxTrack->isPlaying()) SeekBoth(GetSubdivision());
    holdAt_ = GetSubdivision();
    CreateNoteInSpot(holdAt_, dir);
}

void ChartEditor::TrailCreation(Direction dir, const Keys& keys) {
    keypressedCounter_ += time().deltaTime();
    const int change = std::max(1, static_cast<int>(std::lround(std::min(TrailCreationStep, 64.0f))));
    if (keys.Down(Key::O)) {
        holdSteps_ = std::max(0, holdSteps_ - change);
    } else if (keys.Down(Key::L)) {
        holdSteps_ += change;
    } else {
        return;
    }
    // The hold grows from where its key went down, though the music plays on.
    CreateNoteWithTailInSpot(holdAt_, dir, CachedTrailLenght());
}

// A cursor move with Shift held selects from where the selection began to
// the cursor; one without clears the selection.
void ChartEditor::Select(int stepBefore, const Keys& keys) {
    if (step_ == stepBefore) return;
    const double now = GetSubdivision();
    if (keys.Held(Key::LeftShift) || keys.Held(Key::RightShift)) {
        if (!selection_) anchor_ = static_cast<double>(stepBefore) * StepLength();
        selection_ = std::pair{std::min(anchor_, now), std::max(anchor_, now)};
    } else {
        selection_.reset();
    }
    ColourMarkers();
}

std::vector<std::size_t> ChartEditor::Selected() const {
    if (!selection_ || !CurrentChart) return {};
    const double half = StepLength() / 2.0;
    return NotesInRange(CurrentChart->Notes, selection_->first - half, selection_->second + half);
}

// Ctrl+C, Ctrl+X, Ctrl+V: copy, cut, paste at the cursor; M: mirror left to
// right; Ctrl+Up / Ctrl+Down: move a step; Delete: remove; Escape: select
// nothing. K switches the spacing check.
void ChartEditor::PatternKeys(const Keys& keys) {
    if (keys.Down(Key::K)) {
        CheckSpacing = !CheckSpacing;
        CreateAllNotes();
    }
    if (!CurrentChart) return;
    const bool control = keys.Held(Key::LeftControl) || keys.Held(Key::RightControl);
    const double half = StepLength() / 2.0;
    const auto edit = [&](auto&& change) {
        RecordEdit();
        change(CurrentChart->Notes);
        CreateAllNotes();
    };
    if (control && keys.Down(Key::V) && !clipboard_.empty()) {
        edit([&](NoteList& notes) { PastePattern(notes, clipboard_, GetSubdivision(), half); });
    }
    if (!selection_) return;
    if (keys.Down(Key::Escape)) {
        selection_.reset();
        ColourMarkers();
        return;
    }
    const std::vector<std::size_t> chosen = Selected();
    if (control && (keys.Down(Key::C) || keys.Down(Key::X))) {
        clipboard_ = CopyRange(CurrentChart->Notes, selection_->first - half, selection_->second + half);
        for (Note& note : clipboard_) note.SpawnTime = static_cast<float>(note.SpawnTime - half);
    }
    if (chosen.empty()) return;
    if ((control && keys.Down(Key::X)) || keys.Down(Key::Delete)) {
        edit([&](NoteList& notes) { RemoveNotes(notes, chosen); });
    } else if (keys.Down(Key::M)) {
        edit([&](NoteList& notes) { MirrorNotes(notes, chosen); });
    } else if (control && (keys.Down(Key::UpArrow) || keys.Down(Key::DownArrow))) {
        const double by = keys.Down(Key::UpArrow) ? -StepLength() : StepLength();
        if (selection_->first + by < 0.0) return;
        edit([&](NoteList& notes) { MoveNotes(notes, chosen, by); });
        selection_ = std::pair{selection_->first + by, selection_->second + by};
        ColourMarkers();
    }
}

int ChartEditor::spacingFaults() const {
    return CheckSpacing ? static_cast<int>(std::count(faults_.begin(), faults_.end(), true)) : 0;
}

// Selected notes first, then those at fault, the rest as the template.
void ChartEditor::ColourMarkers() {
    if (!CurrentChart) return;
    std::vector<bool> selected(ChartArrows.size(), false);
    for (std::size_t i : Selected()) {
        if (i < selected.size()) selected[i] = true;
    }
    for (std::size_t i = 0; i < ChartArrows.size() && i < pool_.size(); ++i) {
        if (!pool_[i].sprite) continue;
        const bool fault = CheckSpacing && i < faults_.size() && faults_[i];
        pool_[i].sprite->color = selected[i] ? SelectedColor : fault ? FaultColor : MarkerColor;
    }
}

void ChartEditor::ToggleNoteAt(float t, Direction dir) {
    holdRecorded_ = false;
    CreateNoteInSpot(t, dir);
    holdRecorded_ = false;
}

// A toggle: the lane's note within half a grid step goes, or a new one comes.
void ChartEditor::CreateNoteInSpot(float t, Direction dir) {
    RecordEdit();
    const float range = static_cast<float>(StepLength() / 2.0);
    if (DeleteNoteInSpot(t, range > 0.0f ? range : 0.1f, dir)) return;
    CurrentChart->Notes.Add(ChartSpawner::NewNote(t, dir, NoteType::Normal, 0.0f));
    CreateAllNotes();
}

// The lane's note at the cursor becomes a hold of the built length, a plain
// note again when the length has come back to zero.
void ChartEditor::CreateNoteWithTailInSpot(float time, Direction dir, float TrailSize) {
    RecordEdit();
    const float range = static_cast<float>(StepLength() / 2.0);
    DeleteNoteInSpot(time, range > 0.0f ? range : 0.01f, dir);
    const bool hold = TrailSize > 0.0f;
    CurrentChart->Notes.Add(
        ChartSpawner::NewNote(time, dir, hold ? NoteType::Trail : NoteType::Normal, hold ? TrailSize : 0.0f));
    CreateAllNotes();
}

bool ChartEditor::DeleteNoteInSpot(float notePos, float NoteRange, Direction dir) {
    NoteList& notes = CurrentChart->Notes;
    for (std::size_t i = 0; i < static_cast<std::size_t>(notes.Count()); ++i) {
        const Note& note = notes[i];
        if (note.Dir != dir) continue;
        if (note.SpawnTime - NoteRange < notePos && notePos < note.SpawnTime + NoteRange) {
            notes.RemoveAt(i);
            CreateAllNotes();
            return true;
        }
    }
    return false;
}

// The chart as it is goes into the history before a change; the changes of
// one number-key hold (the note and its lengthening) are one entry.
void ChartEditor::RecordEdit() {
    ++changes_;
    if (holdRecorded_) return;
    history_.Record(CurrentChart);
    holdRecorded_ = keypressedCounter_ > 0.0f;
}

// The chart of the history comes back with its tempo; the snap is the
// author's view and stays.
void ChartEditor::Restore(std::optional<Chart> chart) {
    CurrentChart = std::move(chart);
    if (CurrentChart && CurrentChart->BPS > 0.0f) BPS = CurrentChart->BPS;
    if (CurrentChart) CurrentChart->Subdivisions = Subdivisions;
    ++changes_;
    holdRecorded_ = false;
    CreateAllNotes();
}

void ChartEditor::SetTempo(float secondsPerBeat) {
    holdRecorded_ = false;
    RecordEdit();
    BPS = secondsPerBeat;
    if (CurrentChart) CurrentChart->BPS = secondsPerBeat;
}

void ChartEditor::ReplaceNotes(NoteList notes) {
    if (!CurrentChart) return;
    holdRecorded_ = false;
    RecordEdit();
    CurrentChart->Notes = std::move(notes);
    CreateAllNotes();
}

bool ChartEditor::Undo() {
    std::optional<std::optional<Chart>> back = history_.Undo(CurrentChart);
    if (!back) return false;
    Restore(std::move(*back));
    return true;
}

bool ChartEditor::Redo() {
    std::optional<std::optional<Chart>> forward = history_.Redo(CurrentChart);
    if (!forward) return false;
    Restore(std::move(*forward));
    return true;
}

void ChartEditor::DeleteChart() {
    RecordEdit();
    CurrentChart = Chart{};
    CreateAllNotes();
}

void ChartEditor::DeleteAndCreateNewChart(Chart c) {
    RecordEdit();
    CurrentChart = Chart{};
    CreateAllNotes();
    BPS = c.BPS;
    Subdivisions = c.Subdivisions;
    Zoom = 0.0f;
    Scroll = 0.0f;
    CurrentChart = std::move(c);
    CreateAllNotes();
}

ChartEditor::Marker ChartEditor::TakeMarker(std::size_t index) {
    // A marker destroyed by someone else is dropped from the pool.
    while (index < pool_.size() && !pool_[index].object)
        pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index == pool_.size()) {
        Ref<GameObject> clone = Instantiate(*ChartArrowObj, nullptr);
        pool_.push_back({clone, clone->GetBehaviour<SpriteRenderer>(), clone->GetBehaviour<LineRenderer>()});
    }
    return pool_[index];
}

void ChartEditor::CreateAllNotes() {
    ChartArrows.clear();
    const std::size_t count = CurrentChart && ChartArrowObj ? static_cast<std::size_t>(CurrentChart->Notes.Count()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Note& note = CurrentChart->Notes[i];
        Marker marker = TakeMarker(i);
        if (!marker.object->activeSelf()) marker.object->SetActive(true);
        marker.object->transform().SetLocalEulerAngles({0.0f, 0.0f, NoteAngle(note.Dir)});
        if (marker.trail) marker.trail->SetEnabled(note.Type == NoteType::Trail);
        ChartArrows.push_back(marker.object);
    }
    // What the last rebuild showed beyond this one is put away.
    for (std::size_t i = count; i < std::min(shown_, pool_.size()); ++i) {
        if (pool_[i].object) pool_[i].object->SetActive(false);
    }
    shown_ = count;
    if (CheckSpacing && CurrentChart) {
        faults_ = SpacingFaults(CurrentChart->Notes);
    } else {
        faults_.clear();
    }
    ColourMarkers();
    PositionNotes();
}

void ChartEditor::PositionNotes() {
    if (!CurrentChart) return;
    const std::size_t count = std::min(ChartArrows.size(), static_cast<std::size_t>(CurrentChart->Notes.Count()));
    for (std::size_t i = 0; i < count; ++i) {
        if (!ChartArrows[i]) continue;
        const Note& note = CurrentChart->Notes[i];
        const Marker& marker = pool_[i];
        const float x = LaneX(note.Dir);
        const float y = HeightOf(note.SpawnTime);
        if (marker.sprite) marker.sprite->sortingOrder = 100 + static_cast<int>(i);
        marker.object->transform().SetLocalPosition({x, y, -1.0f});
        if (note.Type == NoteType::Trail && marker.trail) {
            // Drawn as long as it plays; a negative length (from an old
            // file) is drawn as none.
            const float seconds = std::max(0.0f, note.TrailLenght) / TrailLenghtAdjustment;
            const float yEnd = HeightOf(note.SpawnTime + (std::isfinite(seconds) ? seconds : 0.0f));
            if (marker.trail->positionCount() != 2) marker.trail->SetPositionCount(2);
            marker.trail->SetPosition(0, {x, y, -1.0f});
            marker.trail->SetPosition(1, {x, yEnd, -1.0f});
        }
    }
}

void ChartEditor::MusicPlayback() {
    if (!PlaybackIndicator) return;
    Transform& t = PlaybackIndicator->transform();
    const Vec3 at = t.position();
    t.SetPosition({at.x, HeightOf(VoxTime()), at.z});
}

}  // namespace ac
