#pragma once
// F1 shows and hides the sheet of every key of the editor; Ctrl+S saves;
// F2 .. F6 open a
// chart of the song whose clips the tracks hold (its right, right hard,
// left, left hard and camera chart) through the load panel, which reports
// as for a typed name.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <array>
#include <string>

namespace ac {

class ChartEditor;
class GameObject;
class SaveLoadChartButton;
class Text;

class EditorKeySheet final : public BehaviourOf<EditorKeySheet> {
public:
    Ref<ChartEditor> Editor;
    Ref<SaveLoadChartButton> SaveLoad;
    Ref<GameObject> Sheet;  // hidden until F1
    Ref<Text> ChartList;    // the song's charts with their keys; optional

    // The song's charts in the order of F2 .. F6, as resource paths.
    static std::array<std::string, 5> ChartsOf(int song);
    // Opens chart `index` (0 .. 4) of the tracks' song; false when the
    // tracks hold no song's clips.
    bool OpenChart(int index);

    void OnUpdate() override;

private:
    int listedSong_ = -2;
};

struct KeySheetRow {
    const char* keys;
    const char* effect;
};

inline constexpr std::array<KeySheetRow, 31> kEditorKeySheet{{
    {"Up / Down", "cursor a grid step (held: repeating)"},
    {"Left / Right", "a beat back / on"},
    {"Page Up / Page Down", "a measure back / on"},
    {"Home / End", "start / end of the song"},
    {"Tab / Shift+Tab", "finer / coarser snap (4ths .. 64ths)"},
    {"Click", "on the waveform: move the cursor; on a lane: place or remove"},
    {"Wheel", "zoom about the cursor"},
    {"Z / S", "scroll"},
    {"1 2 3 4", "place or remove a note (Left, Down, Up, Right)"},
    {"  held, with L / O", "lengthen / shorten it into a hold, a grid step each"},
    {"Space / P", "play from the cursor / pause"},
    {"R", "speed 100 / 75 / 50 / 25 %, same pitch"},
    {"T", "a tick at every note while playing"},
    {"B", "metronome: a click at every beat"},
    {"J", "play the selection over and over"},
    {"W", "waveform of the instrumental or the vocal track"},
    {"Ctrl+Z / Ctrl+Y", "undo / redo (also Ctrl+Shift+Z)"},
    {"Ctrl+S", "save under the name in the panel"},
    {"Shift with a move", "select a range (or drag on the waveform); Escape selects nothing"},
    {"Ctrl+C / X / V", "copy / cut / paste at the cursor"},
    {"M", "mirror the selection left to right"},
    {"Ctrl+Up / Ctrl+Down", "move the selection a grid step"},
    {"Delete", "remove the selection"},
    {"K", "spacing check: notes too close drawn in red"},
    {"N", "suggestions: marks at the track's onsets and the sung syllables"},
    {"F", "fill the selection with notes from the suggestions"},
    {"V", "versus view: the other side's chart and the bar's swing"},
    {"G (versus view)", "copy its phrase to this side (Shift: mirrored, Ctrl: a beat later)"},
    {"Q / Shift+Q", "test from the cursor (Shift: autoplay); Escape returns"},
    {"F2 .. F6", "open the song's right, right hard, left, left hard, camera chart"},
    {"F1", "show / hide this sheet"},
}};

// The sheet's two columns, one row a line.
std::string KeySheetColumn(bool keys);

}  // namespace ac
