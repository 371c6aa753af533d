#pragma once
// The parameter panel: four fields (tempo in beats per minute, steps per
// beat, hold step, scroll speed) shown from and applied to the editor and
// its chart. A tempo or step count that is not a positive number ends
// applying at that field.
// Applying re-enables the editor and shows the waveform again.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class ChartEditor;
class GameObject;
class InputField;
class SaveLoadChartButton;

class EditorParameters final : public BehaviourOf<EditorParameters> {
public:
    Ref<ChartEditor> Editor;
    Ref<SaveLoadChartButton> SaveLoadMenu;  // its WarningText takes the change warning
    Ref<GameObject> EditorWaveform;
    Ref<InputField> BPStext;
    Ref<InputField> SubdivisionsText;
    Ref<InputField> TrailStepText;
    Ref<InputField> ScrollSpeed;

    // Shows the editor's values in the fields and applies them; warns when
    // the beat rate or subdivisions differ from what the fields held.
    void SetVariables();
    // Applies the fields in order; a field that is not a number ends it there.
    void SetParameters();
    void ResetChartPosition();

    void OnStart() override;
    // The tempo and steps-per-beat fields follow a tempo or snap changed
    // otherwise (Tab, undo; not while the author types in them), so applying
    // the fields keeps it.
    void OnUpdate() override;

private:
    float shownBps_ = 0.0f;
    float shownSubdivisions_ = 0.0f;
};

inline constexpr const char* kGridChangedWarning =
    "Tempo / steps per beat changed:\nthe cursor keeps its time on the new grid.";

}  // namespace ac
