#pragma once
// The parameter panel: four fields (beat rate, subdivisions, trail step,
// scroll speed) shown from and applied to the editor and its chart.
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
};

inline constexpr const char* kGridChangedWarning =
    "BPS / Subdivision changed, cursor has been reset. \nPlease only reset BPS before you start editing or else some "
    "notes will be unacessible";

}  // namespace ac
