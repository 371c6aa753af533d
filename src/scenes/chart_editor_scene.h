#pragma once
// The chart editor scene: the timeline of one song with its waveform, lane
// columns and note markers on the stage, and the editor's panels on the
// left. No menu loads it; `--editor` (or `--scene ChartEditor`) opens it.

#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

#include <array>
#include <string_view>

namespace ac {

class Scene;

inline constexpr std::string_view kChartEditorSceneName = "ChartEditor";

void BuildChartEditorScene(Scene& scene);

// Where the panels' controls are, in the 1280 x 720 reference layout
// (origin bottom-left). Each control's object is named after its handler or
// its field (in parentheses).
namespace editor_layout {
inline constexpr UIRectArea kBpsField{190, 630, 150, 30};            // BPStext
inline constexpr UIRectArea kSubdivisionsField{190, 590, 150, 30};   // SubdivisionsText
inline constexpr UIRectArea kTrailStepField{190, 550, 150, 30};      // TrailStepText
inline constexpr UIRectArea kScrollSpeedField{190, 510, 150, 30};    // ScrollSpeed
inline constexpr UIRectArea kApplyButton{20, 460, 320, 36};          // SetParameters ("Resume Editing")
inline constexpr UIRectArea kFileNameField{20, 375, 320, 30};        // TextBox
inline constexpr UIRectArea kSaveButton{20, 330, 100, 34};           // Save
inline constexpr UIRectArea kLoadButton{130, 330, 100, 34};          // Load
inline constexpr UIRectArea kNewButton{240, 330, 100, 34};           // CreateNewChart
inline constexpr UIRectArea kWarningText{20, 236, 330, 84};          // WarningText
inline constexpr UIRectArea kRestoreButton{20, 196, 320, 32};        // RestoreAutosave, while an autosave waits
inline constexpr UIRectArea kVoxDropdown{20, 130, 320, 30};          // VoxDropDown
inline constexpr UIRectArea kInstrumentalDropdown{20, 60, 320, 30};  // IntrumentalDropDown
inline constexpr UIRectArea kDebugText{360, 20, 250, 680};           // DebugText, from the top down
inline constexpr UIRectArea kPlayAreaText{820, 10, 250, 30};         // Display
inline constexpr UIRectArea kReadoutText{620, 40, 650, 24};          // Readout: cursor time, beat, tempo, snap
inline constexpr UIRectArea kChartListText{1090, 330, 180, 130};     // ChartList: the song's charts, F2 .. F6
inline constexpr UIRectArea kKeySheet{240, 60, 800, 600};            // KeySheet, shown by F1
}  // namespace editor_layout

// The stage: a camera 100 units away seeing 2.6 units of height, so that one
// world unit is about 277 reference pixels and the note markers, one unit in
// front of the waveform, are drawn only 1% larger and line up with it.
namespace editor_stage {
inline constexpr Vec3 kCameraAt{0.567f, 0.0f, -100.0f};
inline constexpr float kFieldOfView = 1.49f;
inline constexpr float kWaveformX = 1.0f;
inline constexpr std::array<float, 4> kLaneX{1.40f, 1.58f, 1.76f, 1.94f};  // Left, Down, Up, Right
// The versus view: the other side's lanes left of the waveform, the bar's
// swing right of the player's lanes.
inline constexpr std::array<float, 4> kOpponentLaneX{0.02f, 0.18f, 0.34f, 0.50f};
inline constexpr float kCurveX = 2.45f;
}  // namespace editor_stage

}  // namespace ac
