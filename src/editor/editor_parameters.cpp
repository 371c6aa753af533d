#include "editor/editor_parameters.h"

#include "editor/beat_grid.h"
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

// A tempo or a step count has to be a positive number.
std::optional<float> PositiveFieldValue(const Ref<InputField>& field) {
    std::optional<float> value = FieldValue(field);
    if (value && !(*value > 0.0f)) return std::nullopt;
    return value;
}

// The tempo field shows beats per minute; the editor and the chart keep
// seconds per beat. The text is compared, so a tempo shown as it was read
// is not converted back and forth into another float.
std::string BpmText(float secondsPerBeat) { return FieldText(BpmFromSecondsPerBeat(secondsPerBeat)); }

}  // namespace

void EditorParameters::OnStart() {
    SetVariables();
    if (Editor) {
        shownBps_ = Editor->BPS;
        shownSubdivisions_ = Editor->Subdivisions;
    }
}

void EditorParameters::OnUpdate() {
    if (!Editor) return;
    if (BPStext && !BPStext->isFocused() && Editor->BPS != shownBps_) {
        shownBps_ = Editor->BPS;
        Show(BPStext, BpmFromSecondsPerBeat(shownBps_));
    }
    if (SubdivisionsText && !SubdivisionsText->isFocused() && Editor->Subdivisions != shownSubdivisions_) {
        shownSubdivisions_ = Editor->Subdivisions;
        Show(SubdivisionsText, shownSubdivisions_);
    }
}

void EditorParameters::SetVariables() {
    if (!Editor) return;
    if (!Editor->CurrentChart) {
        LogLine("No chart detected");
        return;
    }
    // The fields hold numbers in the player's culture (they are written that
    // way below), so they are compared as values read in that culture: read
    // with a point, "0,6" would look like another beat rate.
    const std::optional<float> bpm = PositiveFieldValue(BPStext);
    if (!bpm) return;
    const std::optional<float> subdivisions = PositiveFieldValue(SubdivisionsText);
    if (!subdivisions) return;
    // The cursor keeps its time on the new grid (ChartEditor), so the
    // author is told, not sent back to the start.
    if (BpmText(Editor->BPS) != FieldText(*bpm) || Editor->Subdivisions != *subdivisions) {
        if (SaveLoadMenu && SaveLoadMenu->WarningText) SaveLoadMenu->WarningText->text = kGridChangedWarning;
    }
    Show(BPStext, BpmFromSecondsPerBeat(Editor->BPS));
    Show(SubdivisionsText, Editor->Subdivisions);
    Show(TrailStepText, Editor->TrailCreationStep);
    Show(ScrollSpeed, Editor->ScrollStep);
    SetParameters();
}

void EditorParameters::SetParameters() {
    if (!Editor) return;
    const std::optional<float> bpm = PositiveFieldValue(BPStext);
    if (!bpm) return;
    if (BpmText(Editor->BPS) != FieldText(*bpm)) {
        Editor->SetTempo(SecondsPerBeatFromBpm(*bpm));
    } else if (Editor->CurrentChart) {
        Editor->CurrentChart->BPS = Editor->BPS;
    }
    const std::optional<float> subdivisions = PositiveFieldValue(SubdivisionsText);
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
