#include "editor/chart_editor.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_system.h"
#include "playback/chart_spawner.h"

#include <algorithm>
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

float ChartEditor::TimelineLength() const {
    if (!VoxTrack || !VoxTrack->clip) return 0.0f;
    return VoxTrack->clip->length();
}

float ChartEditor::HeightOf(float seconds) const {
    const float length = TimelineLength();
    const float fraction = length > 0.0f ? Clamp01(seconds / length) : 0.0f;
    return startPosition_.y + (endPosition_.y - startPosition_.y) * fraction;
}

float ChartEditor::GetSubdivision() const { return static_cast<float>(step_) / (BPS * Subdivisions); }

float ChartEditor::VoxTime() const { return VoxTrack ? VoxTrack->time() : 0.0f; }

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
    CreateWaveform(WaveformSamples, VoxTrack, 0.0f, 1.0f);
    CreateAllNotes();
    if (VoxTrack) {
        if (!VoxClips.empty()) VoxTrack->clip = VoxClips[0];
        VoxTrack->Play();
        VoxTrack->Pause();
    }
    if (InstrumentalTrack) {
        if (!InstrumentalClips.empty()) InstrumentalTrack->clip = InstrumentalClips[0];
        InstrumentalTrack->Play();
        InstrumentalTrack->Pause();
    }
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
    std::span<const float> samples;
    if (VoxTrack && VoxTrack->clip) samples = VoxTrack->clip->data();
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
}

void ChartEditor::OnUpdate() {
    const Keys keys{input(), ui().typingInTextField()};
    ZoomAndScroll(keys);
    MoveCursor(keys);
    Playback(keys);
    startPosition_ = {WaveformSideOffset, Zoom + Scroll, 0.0f};
    endPosition_ = {WaveformSideOffset, Scroll - Zoom, 0.0f};
    LayOutWaveform();
    PlaceNotes(keys);
    PositionNotes();
    MusicPlayback();
}

void ChartEditor::ZoomAndScroll(const Keys& keys) {
    const float wheel = keys.input.mouseWheel().y;
    if (wheel > 0.1f) {
        Zoom += Zoom * ZoomStep;
    } else if (wheel < -0.1f) {
        Zoom -= Zoom * ZoomStep;
    }
    const float d = Clamp(ScrollStep / (Zoom * 0.1f), -ScrollStepMax, ScrollStepMax);
    if (keys.Held(Key::Z)) {
        Scroll -= d;
    } else if (keys.Held(Key::S)) {
        Scroll += d;
    }
}

void ChartEditor::MoveCursor(const Keys& keys) {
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

void ChartEditor::Step(int s) {
    const float lastStep = std::trunc(TimelineLength() * BPS * Subdivisions);
    const int maxStep = lastStep > 0.0f ? static_cast<int>(std::min(lastStep, 2.0e9f)) : 0;
    step_ = Clamp(step_ + s, 0, maxStep);
    SeekBoth(GetSubdivision());
}

void ChartEditor::SeekBoth(float seconds) {
    if (VoxTrack) VoxTrack->SetTime(seconds);
    if (InstrumentalTrack) InstrumentalTrack->SetTime(VoxTime());
}

void ChartEditor::Playback(const Keys& keys) {
    if (!VoxTrack) return;
    if (VoxTrack->isPlaying()) {
        if (keys.Held(Key::P) || keys.Down(Key::Space)) {
            VoxTrack->Pause();
            if (InstrumentalTrack) {
                InstrumentalTrack->Pause();
                InstrumentalTrack->SetTime(VoxTime());
            }
        }
    } else if (keys.Down(Key::Space)) {
        VoxTrack->Play();
        if (InstrumentalTrack) InstrumentalTrack->Play();
        SeekBoth(GetSubdivision());
    }
}

void ChartEditor::LayOutWaveform() {
    if (!Waveform) return;
    const int n = Waveform->positionCount();
    for (int k = 0; k < n; ++k) {
        const float t = Clamp01(static_cast<float>(k) / static_cast<float>(n));
        Waveform->SetPosition(k, startPosition_ + (endPosition_ - startPosition_) * t);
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
        cachedTrailLenght_ = 0.0f;
        return;
    }
    if (keypressedCounter_ < 1.0f) NormalNoteCreation(*dir);
    TrailCreation(*dir, keys);
}

void ChartEditor::NormalNoteCreation(Direction dir) {
    cachedTrailLenght_ = 0.0f;
    keypressedCounter_ += 1.0f;
    if (VoxTrack) VoxTrack->SetTime(GetSubdivision());
    CreateNoteInSpot(VoxTime(), dir);
}

void ChartEditor::TrailCreation(Direction dir, const Keys& keys) {
    keypressedCounter_ += time().deltaTime();
    const float change = Clamp01(TrailCreationStep);
    if (keys.Down(Key::O)) {
        cachedTrailLenght_ -= change;
    } else if (keys.Down(Key::L)) {
        cachedTrailLenght_ += change;
    } else {
        return;
    }
    const float length = TimelineLength();
    CreateNoteWithTailInSpot(length > 0.0f ? VoxTime() / length : 0.0f, dir, cachedTrailLenght_);
}

void ChartEditor::CreateNoteInSpot(float t, Direction dir) {
    if (DeleteNoteInSpot(t, 0.1f, dir)) return;
    CurrentChart->Notes.Add(ChartSpawner::NewNote(t, dir, NoteType::Normal, 0.0f));
    CreateAllNotes();
}

void ChartEditor::CreateNoteWithTailInSpot(float time, Direction dir, float TrailSize) {
    DeleteNoteInSpot(VoxTime(), 0.01f, dir);
    CurrentChart->Notes.Add(ChartSpawner::NewNote(time * TimelineLength(), dir, NoteType::Trail, TrailSize));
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

void ChartEditor::DeleteChart() {
    CurrentChart = Chart{};
    CreateAllNotes();
}

void ChartEditor::DeleteAndCreateNewChart(Chart c) {
    DeleteChart();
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
    PositionNotes();
}

void ChartEditor::PositionNotes() {
    if (!CurrentChart) return;
    const float length = TimelineLength();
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
            const float fraction =
                length > 0.0f ? note.SpawnTime / length + note.TrailLenght / (length * TrailLenghtAdjustment) : 0.0f;
            const float yEnd = startPosition_.y + (endPosition_.y - startPosition_.y) * Clamp01(fraction);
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
