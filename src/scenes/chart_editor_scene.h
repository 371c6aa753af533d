#pragma once
// The chart editor scene: the timeline of one song with its waveform, lane
// columns and note markers on the stage, and the editor's panels on the
// left. No menu loads it; `--editor` (or `--scene ChartEditor`) opens it.

#include "platform/ui.h"

#include <string_view>

namespace ac {

class Scene;

inline constexpr std::string_view kChartEditorSceneName = "ChartEditor";

void BuildChartEditorScene(Scene& scene);

// Where the panels' controls are, in the 1280 x 720 reference layout
// (origin bottom-left). Each control's object is named after its handler or
// its field (in parentheses).
namespace editor_layout {
inline constexpr UIRectArea kBpsField{190, 630, 150, 30};           // BPStext
inline constexpr UIRectArea kSubdivisionsField{190, 590, 150, 30};  // SubdivisionsText
inline constexpr UIRectArea kTrailStepField{190, 550, 150, 30};     // TrailStepText
inline constexpr UIRectArea kScrollSpeedField{190, 510, 150, 30};   // ScrollSpeed
inline constexpr UIRectArea kApplyButton{20, 460, 320, 36};         // SetParameters ("Resume Editing")
inline constexpr UIRectArea kFileNameField{20, 375, 320, 30};       // TextBox
inline constexpr UIRectArea kSaveButton{20, 330, 100, 34};          // Save
inline constexpr UIRectArea kLoadButton{130, 330, 100, 34};         // Load
inline constexpr UIRectArea kNewButton{240, 330, 100, 34};          // CreateNewChart
inline constexpr UIRectArea kWarningText{20, 200, 330, 120};        // WarningText
inline constexpr UIRectArea kVoxDropdown{20, 130, 320, 30};         // VoxDropDown
inline constexpr UIRectArea kInstrumentalDropdown{20, 60, 320, 30}; // IntrumentalDropDown
inline constexpr UIRectArea kDebugText{360, 20, 250, 680};          // DebugText, from the top down
inline constexpr UIRectArea kPlayAreaText{820, 10, 250, 30};       // Display
}  // namespace editor_layout

}  // namespace ac
