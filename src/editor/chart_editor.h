#pragma once
// The chart editor: a vertical timeline of one song (the vocal clip's
// waveform from time 0 at the top to the clip's end at the bottom), a marker
// per note of the chart being edited, and a cursor that moves in beat
// subdivisions. The author plays and pauses both tracks, moves the cursor,
// zooms and scrolls, and places, removes and lengthens notes from the
// keyboard. The vocal track is the master clock: every time on the timeline
// is read from it.
//
// The cursor stands on a grid of beat subdivisions; a change of tempo or
// snap keeps its time (moved onto the nearest step of the new grid). While
// the tracks play the cursor follows the playhead, so a note key places at
// the playhead and a pause leaves the cursor where the music stopped. Every
// change to the chart can be undone (Ctrl+Z) and redone (Ctrl+Y or
// Ctrl+Shift+Z).
//
// Keyboard input is ignored while a UI text field has the keyboard focus, so
// typing a file name or a number never places notes or moves the cursor.

#include "core/chart.h"
#include "editor/edit_history.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ac {

class AudioClip;
class AudioSource;
class GameObject;
class LineRenderer;
class SpriteRenderer;
class Text;
struct Material;

class ChartEditor final : public BehaviourOf<ChartEditor> {
public:
    // Seconds per beat of the chart being edited, the value its file keeps
    // (the author sees beats per minute, beat_grid.h).
    float BPS = 0.6f;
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
    // Grid steps a hold grows or shrinks by per L or O press (at least 1).
    float TrailCreationStep = 1.0f;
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
    // Trail lengths are drawn as TrailLenght / this seconds: the lane speed
    // the game plays them at (core/lane_speed.h).
    float TrailLenghtAdjustment = 0.7f;
    Ref<Text> Readout;            // cursor time, beat, tempo and snap; optional
    float ViewHalfHeight = 1.3f;  // world units the camera sees above and below y = 0
    float FollowMargin = 0.8f;    // fraction of that the cursor may move from the middle before the view follows
    // The waveform of the instrumental track instead of the vocal one (W).
    bool WaveformFromInstrumental = false;
    // K: notes that break the game's spacing rules are drawn in FaultColor
    // (editor/spacing_check.h), checked again after every change.
    bool CheckSpacing = false;
    Color MarkerColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color SelectedColor{1.0f, 0.85f, 0.25f, 1.0f};
    Color FaultColor{1.0f, 0.25f, 0.25f, 1.0f};
    // Playback aids. R: 100, 75, 50, 25 % speed at the same pitch; T: a tick
    // at every note; B: a click at every beat (louder at a measure); J: the
    // selection plays over and over.
    float PlaybackSpeed = 1.0f;
    bool AssistTick = false;
    bool Metronome = false;
    bool LoopSelection = false;
    Ref<AudioSource> ClickTrack;  // plays the ticks and clicks
    std::shared_ptr<AudioClip> TickClip, BeatClip, MeasureClip;
    static constexpr float kMinZoom = 0.05f;
    static constexpr float kMaxZoom = 5000.0f;
    // Q tests the chart from the cursor in this scene (Shift+Q with the
    // scripted player), and Escape there comes back to OwnScene; neither set:
    // Q does nothing.
    std::string TestPlayScene;
    std::string OwnScene;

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
    // Seconds of one grid step (0 on a grid without steps).
    double StepLength() const;
    // Moves the cursor to the grid step nearest `seconds` (within the
    // timeline) and, while paused, both tracks with it.
    void SeekTo(double seconds);

    // A new tempo (seconds per beat) for the editor and its chart, as one
    // step of the history; undo brings the old one back with the chart.
    void SetTempo(float secondsPerBeat);
    // The chart's notes replaced by `notes`, as one step of the history.
    void ReplaceNotes(NoteList notes);
    // Undo and redo of chart changes; false when there is nothing to do.
    bool Undo();
    bool Redo();
    const EditHistory& history() const { return history_; }
    // Whether the chart changed since the last MarkSaved (or since the editor
    // opened).
    bool HasUnsavedChanges() const { return changes_ != savedChanges_; }
    void MarkSaved() { savedChanges_ = changes_; }
    // Grows with every change to the chart.
    std::uint64_t changeCount() const { return changes_; }
    // The editor took back the state a test left it in.
    bool resumedSession() const { return resumed_; }

    // Working state, for the panels' texts and for tests.
    int step() const { return step_; }
    float CachedTrailLenght() const;
    Vec3 StartPosition() const { return startPosition_; }
    Vec3 EndPosition() const { return endPosition_; }
    // Seconds the vocal clip lasts (0 without one): the whole timeline.
    float TimelineLength() const;
    // Height of song time `seconds` on the timeline.
    float HeightOf(float seconds) const;
    // Notes the spacing check finds at fault (0 while it is off).
    int spacingFaults() const;
    // The selected range of song seconds (Shift with a cursor move), if any.
    std::optional<std::pair<double, double>> selection() const { return selection_; }
    const std::vector<Note>& clipboard() const { return clipboard_; }

    // The clip the waveform shows (the vocal or, with W, the instrumental
    // track's), as the song has it at full speed.
    std::shared_ptr<AudioClip> WaveformClip() const { return SourceClip(WaveformTrack()); }

    // Song seconds of the view, within the song.
    std::pair<double, double> VisibleSeconds() const;
    // Markers made so far, shown or kept for reuse.
    std::size_t markerPoolSize() const { return pool_.size(); }

    // Leaves for a test of the chart from the cursor (playback/test_play.h);
    // the editor's state waits in `resume` for the editor opened after it.
    void StartTestPlay(bool autoplay);
    // The song whose clip the vocal track holds (else the instrumental's), or
    // -1 for a clip of no song.
    int SongOfTracks() const;

    // The editor as a test found it: chart, grid, cursor, view, tracks and
    // history.
    struct Session {
        std::optional<Chart> chart;
        float bps = 0.0f, subdivisions = 0.0f, zoom = 1.0f, scroll = 0.0f;
        int step = 0;
        std::shared_ptr<AudioClip> vox, instrumental;
        EditHistory history;
        std::uint64_t changes = 0, savedChanges = 0;
    };
    static inline std::optional<Session> resume;
    // Takes `resume` back, if any; before the first frame (the panels show
    // what it holds).
    void ResumeSession();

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
    void SyncGrid();
    int MaxStep() const;
    void ZoomAndScroll(const Keys& keys);
    void MoveCursor(const Keys& keys);
    void Jumps(const Keys& keys);
    void HistoryKeys(const Keys& keys);
    void Clicks();
    void Playback(const Keys& keys);
    void FollowPlayhead();
    void StartPlayback();
    void StopPlayback();
    void PlaybackAids();
    std::shared_ptr<AudioClip> SourceClip(const Ref<AudioSource>& track) const;
    void FollowView();
    void Select(int stepBefore, const Keys& keys);
    void PatternKeys(const Keys& keys);
    std::vector<std::size_t> Selected() const;
    void ColourMarkers();
    float FocusTime() const;
    float FocusHeight() const;
    const Ref<AudioSource>& WaveformTrack() const;
    void WaveformForView();
    void CreateWaveformKeepingView();
    void RecordEdit();
    void Restore(std::optional<Chart> chart);
    void ToggleNoteAt(float t, Direction dir);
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
    int followedStep_ = 0;  // the cursor as the view last followed it
    // The grid step_ counts on; a change of BPS or Subdivisions is noticed
    // against it, so the cursor keeps its time.
    float gridBps_ = 0.0f;
    float gridSubdivisions_ = 0.0f;
    float keypressedCounter_ = 0.0f;
    int holdSteps_ = 0;          // length of the hold being built by O and L, in grid steps
    float holdAt_ = 0.0f;        // song seconds of the note the number key placed
    bool holdRecorded_ = false;  // the key hold's first change went into the history
    EditHistory history_;
    std::uint64_t changes_ = 0;
    std::uint64_t savedChanges_ = 0;
    bool resumed_ = false;  // the tracks hold a resumed session's clips
    // The part of the song the waveform shows while zoomed in (inactive: the
    // whole song, from CreateWaveform), and of which clip.
    struct WaveSpan {
        double from = 0.0, to = 0.0;
        const AudioClip* clip = nullptr;
        bool active = false;
    };
    WaveSpan span_;
    // While playing slower the tracks hold stretched clips: the clips they
    // held, the speed the music plays at, and the song time heard last frame.
    std::shared_ptr<AudioClip> voxOriginal_, instrumentalOriginal_;
    float playingSpeed_ = 1.0f;
    double heardUpTo_ = 0.0;
    struct Stretched {
        const AudioClip* from;
        float speed;
        std::shared_ptr<AudioClip> clip;
    };
    std::vector<Stretched> stretched_;
    std::optional<std::pair<double, double>> selection_;
    double anchor_ = 0.0;    // where the selection began, seconds
    bool dragging_ = false;  // the mouse went down on the waveform and is still down
    double dragFrom_ = 0.0;  // where, seconds
    std::vector<Note> clipboard_;
    std::vector<bool> faults_;
    float holdingDirection_ = 0.0f;
    // Every marker ever cloned. A rebuild hands the first ones out again
    // instead of destroying and cloning them all, and hides the rest: with
    // thousands of notes a rebuild per key press stays cheap, and destroyed
    // objects (kept until the scene unloads) do not pile up.
    std::vector<Marker> pool_;
    std::size_t shown_ = 0;  // pool entries in use (and active)
};

// The practice speed after `speed`: 100, 75, 50, 25 % and round again.
float NextPlaybackSpeed(float speed);

// The marker angle about z of a note's direction, in degrees.
float NoteAngle(Direction dir);

}  // namespace ac
