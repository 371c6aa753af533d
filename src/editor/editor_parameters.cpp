#include "editor/editor_parameters.h"

#include "editor/chart_editor.h"
#include "editor/field_number.h"
#include "editor/save_load_chart_button.h"
#include "platform/audio/audio_source.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace ac {
namespace {

std::optional<float> FieldValue(const Ref<InputField>& field) {
    if (!field) return std::nullopt;
    return ParseFieldNumber(field->text());
}

void Show(const Ref<InputField>& field, float value) {
    if (field) field->SetTextWithoutNotify(FieldText(value));
}

}  // namespace

void EditorParameters::OnStart() { SetVariables(); }

void EditorParameters::SetVariables() {
    if (!Editor) return;
    if (!Editor->CurrentChart) {
        LogLine("No chart detected");
        return;
    }
    // The fields hold numbers in the player's culture (they are written that
    // way below), so they are compared as values read in that culture: read
    // with a point, "0,6" would look like another beat rate.
    const std::optional<float> bps = FieldValue(BPStext);
    if (!bps) return;
    const std::optional<float> subdivisions = FieldValue(SubdivisionsText);
    if (!subdivisions) return;
    if (Editor->BPS != *bps || Editor->Subdivisions != *subdivisions) {
        if (Editor->VoxTrack) Editor->VoxTrack->SetTime(0.0f);
        if (SaveLoadMenu && SaveLoadMenu->WarningText) SaveLoadMenu->WarningText->text = kGridChangedWarning;
    }
    Show(BPStext, Editor->BPS);
    Show(SubdivisionsText, Editor->Subdivisions);
    Show(TrailStepText, Editor->TrailCreationStep);
    Show(ScrollSpeed, Editor->ScrollStep);
    SetParameters();
}

void EditorParameters::SetParameters() {
    if (!Editor) return;
    const std::optional<float> bps = FieldValue(BPStext);
    if (!bps) return;
    Editor->BPS = *bps;
    if (Editor->CurrentChart) Editor->CurrentChart->BPS = *bps;
    const std::optional<float> subdivisions = FieldValue(SubdivisionsText);
    if (!subdivisions) return;
    Editor->Subdivisions = *subdivisions;
    if (Editor->CurrentChart) Editor->CurrentChart->Subdivisions = *subdivisions;
    const std::optional<float> trailStep = FieldValue(TrailStepText);
    if (!trailStep) return;
    Editor->TrailCreationStep = *trailStep;
    const std::optional<float> scrollStep = FieldValue(ScrollSpeed);
    if (!scrollStep) return;
    Editor->ScrollStep = *scrollStep;

    Editor->SetEnabled(true);
    if (EditorWaveform) EditorWaveform->SetActive(true);
    ResetChartPosition();
}

void EditorParameters::ResetChartPosition() {
    if (!Editor) return;
    Editor->Scroll = 0.0f;
    Editor->Zoom = 1.0f;
}

}  // namespace ac
