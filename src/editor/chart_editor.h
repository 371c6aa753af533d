#pragma once
// The chart editor: a vertical timeline of one song (the vocal clip's
// waveform from time 0 at the top to the clip's end at the bottom), a marker
// per note of the chart being edited, and a cursor that moves in beat
// subdivisions. The author plays and pauses both tracks, moves the cursor,
// zooms and scrolls, and places, removes and lengthens notes from the
// keyboard. The vocal track is the master clock: every time on the timeline
// is read from it.
//
// Keyboard input is ignored while a UI text field has the keyboard focus, so
// typing a file name or a number never places notes or moves the cursor.

#include "core/chart.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <memory>
#include <optional>
#include <vector>

namespace ac {

class AudioClip;
class AudioSource;
class GameObject;
class LineRenderer;
class SpriteRenderer;
struct Material;

class ChartEditor final : public BehaviourOf<ChartEditor> {
public:
    float BPS = 0.6f;           // beats per second of the chart being edited
    float Subdivisions = 4.0f;  // cursor steps per beat
    std::optional<Chart> CurrentChart;
    int WaveformSamples = 128;
    float WaveformWidth = 4.0f;
    float Zoom = 1.0f;    // half the timeline's height, world units
    float Scroll = 0.0f;  // vertical shift of the timeline, world units
    float ZoomStep = 0.1f;
    float ScrollStep = 0.01f;
    float ScrollStepMax = 0.5f;
    float MaxZoom = 0.5f;  // lower bound of Zoom, applied when the waveform is rebuilt
    float WaveformSideOffset = 1.0f;
    float TrailCreationStep = 0.01f;
    std::vector<std::shared_ptr<AudioClip>> VoxClips;
    std::vector<std::shared_ptr<AudioClip>> InstrumentalClips;
    Ref<AudioSource> InstrumentalTrack;
    Ref<AudioSource> VoxTrack;
    Ref<LineRenderer> Waveform;
    Ref<GameObject> WaveformEndPos;
    Ref<GameObject> PlaybackIndicator;
    std::shared_ptr<Material> ChartBackground;
    // The note marker: a sprite plus a line strip (the trail) on one object.
    Ref<GameObject> ChartArrowObj;
    std::vector<Ref<GameObject>> ChartArrows;  // one marker per note, same index
    Ref<GameObject> LeftArrowPos;
    Ref<GameObject> DownArrorPos;
    Ref<GameObject> UpArrowPos;
    Ref<GameObject> RightArrowPos;
    float TrailLenghtAdjustment = 1.5f;  // trail lengths are drawn divided by this

    // Rebuilds the waveform from the vocal track's clip with `resolution`
    // points; `start` shifts the loudness window (in sample values). `vox` and
    // `end` have no effect.
    void CreateWaveform(int resolution, Ref<AudioSource> vox, float start, float end);
    // A new empty chart (the Chart defaults); the editor's BPS and
    // Subdivisions stay.
    void DeleteChart();
    // Makes `c` the chart being edited, adopting its BPS and Subdivisions;
    // Zoom and Scroll go to 0 (the load panel resets the view after).
    void DeleteAndCreateNewChart(Chart c);
    // The cursor time in seconds.
    float GetSubdivision() const;

    // Working state, for the panels' texts and for tests.
    int step() const { return step_; }
    float CachedTrailLenght() const { return cachedTrailLenght_; }
    Vec3 StartPosition() const { return startPosition_; }
    Vec3 EndPosition() const { return endPosition_; }
    // Seconds the vocal clip lasts (0 without one): the whole timeline.
    float TimelineLength() const;
    // Height of song time `seconds` on the timeline.
    float HeightOf(float seconds) const;
    // Markers made so far, shown or kept for reuse.
    std::size_t markerPoolSize() const { return pool_.size(); }

    void OnStart() override;
    void OnUpdate() override;

private:
    struct Marker {
        Ref<GameObject> object;
        Ref<SpriteRenderer> sprite;
        Ref<LineRenderer> trail;
    };
    struct Keys;  // this frame's keyboard, or none while a text field has focus

    void Step(int s);
    void SeekBoth(float seconds);
    void ZoomAndScroll(const Keys& keys);
    void MoveCursor(const Keys& keys);
    void Playback(const Keys& keys);
    void LayOutWaveform();
    void PlaceNotes(const Keys& keys);
    void NormalNoteCreation(Direction dir);
    void TrailCreation(Direction dir, const Keys& keys);
    void CreateNoteInSpot(float t, Direction dir);
    void CreateNoteWithTailInSpot(float time, Direction dir, float TrailSize);
    bool DeleteNoteInSpot(float notePos, float NoteRange, Direction dir);
    void CreateAllNotes();
    void PositionNotes();
    void MusicPlayback();
    float VoxTime() const;
    float LaneX(Direction dir) const;
    Marker TakeMarker(std::size_t index);

    Vec3 startPosition_;
    Vec3 endPosition_;
    int step_ = 0;
    float keypressedCounter_ = 0.0f;
    float cachedTrailLenght_ = 0.0f;
    float holdingDirection_ = 0.0f;
    // Every marker ever cloned. A rebuild hands the first ones out again
    // instead of destroying and cloning them all, and hides the rest: with
    // thousands of notes a rebuild per key press stays cheap, and destroyed
    // objects (kept until the scene unloads) do not pile up.
    std::vector<Marker> pool_;
    std::size_t shown_ = 0;  // pool entries in use (and active)
};

// The marker angle about z of a note's direction, in degrees.
float NoteAngle(Direction dir);

}  // namespace ac
