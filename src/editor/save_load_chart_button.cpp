#include "editor/save_load_chart_button.h"

#include "core/chart_ops.h"
#include "editor/chart_editor.h"
#include "editor/editor_autosave.h"
#include "editor/editor_parameters.h"
#include "platform/files/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"

#include <string>

namespace ac {
namespace {

std::string FileName(const Ref<InputField>& box) { return box ? box->text() : std::string(); }

}  // namespace

void SaveLoadChartButton::Load() {
    if (!Editor) return;
    std::optional<Chart> chart = ChartSpawner::Load(FileName(TextBox));
    if (!chart) {
        if (WarningText) WarningText->text = kFileNotFoundMessage;
        return;
    }
    // One step of the history: undo brings the chart shown before back.
    Editor->DeleteAndCreateNewChart(std::move(*chart));
    Editor->MarkSaved();
    if (WarningText) WarningText->text = std::string(kLoadedMessage) + kResumeHint;
    if (Parameters) Parameters->SetVariables();
}

void SaveLoadChartButton::Save() {
    if (!Editor) return;
    if (!Editor->CurrentChart) {
        if (WarningText) WarningText->text = kNoChartMessage;
        return;
    }
    const std::string name = FileName(TextBox);
    if (name.empty()) {
        if (WarningText) WarningText->text = std::string(kNoFileNameMessage) + kResumeHint;
        return;
    }
    Chart& chart = *Editor->CurrentChart;
    chart.BPS = Editor->BPS;
    chart.Subdivisions = Editor->Subdivisions;
    try {
        ChartSpawner::Save(chart, name);
    } catch (const ChartSaveError& e) {
        // Nothing was saved: the author must see why, not an older success.
        LogLine(e.what());
        if (WarningText) WarningText->text = std::string(kSaveFailedMessage) + e.what() + kResumeHint;
        return;
    }
    Editor->MarkSaved();
    if (Autosave) Autosave->Saved();
    if (WarningText) WarningText->text = kSavedMessage;
}

void SaveLoadChartButton::CreateNewChart() {
    if (!Editor) return;
    Editor->DeleteChart();
    if (WarningText) WarningText->text = kNewChartMessage;
}

}  // namespace ac
