#include "editor/editor_autosave.h"

#include "editor/chart_editor.h"
#include "editor/save_load_chart_button.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "playback/chart_spawner.h"

#include <filesystem>

namespace ac {
namespace {

std::filesystem::path AutosaveFile() {
    return engine().dataFolder() / "Resources" / (std::string(EditorAutosave::kPath) + ".bytes");
}

void Tell(const Ref<SaveLoadChartButton>& panel, const std::string& text) {
    if (panel && panel->WarningText) panel->WarningText->text = text;
}

}  // namespace

bool EditorAutosave::hasAutosave() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(AutosaveFile(), ec);
}

void EditorAutosave::Saved() {
    Remove();
    if (Editor) kept_ = Editor->changeCount();
    dueAt_ = -1.0;
}

void EditorAutosave::OnStart() {
    if (Editor) kept_ = Editor->changeCount();
    // Back from a test, the editor is as it was: the autosave written on the
    // way out holds nothing to offer.
    const bool waiting = hasAutosave() && !(Editor && Editor->resumedSession());
    if (RestoreButton) RestoreButton->SetActive(waiting);
    if (waiting) Tell(SaveLoad, kAutosaveOffer);
}

bool EditorAutosave::RestoreAutosave() {
    if (!Editor) return false;
    std::optional<Chart> chart = ChartSpawner::Load(kPath);
    if (!chart) return false;
    Editor->DeleteAndCreateNewChart(std::move(*chart));
    Remove();
    // Restored, the chart is still saved under no name: it stays unsaved,
    // and kept by the autosave until the author saves it.
    kept_ = 0;
    dueAt_ = time().time() + Interval;
    Tell(SaveLoad, kAutosaveRestored);
    return true;
}

void EditorAutosave::AutosaveNow() {
    dueAt_ = -1.0;
    // Read even while the scene closes: the editor may be going in the same
    // frame, its fields still there.
    const ChartEditor* editor = Editor.get();
    if (!editor || !editor->CurrentChart || !editor->HasUnsavedChanges()) return;
    if (editor->changeCount() == kept_) return;
    Chart chart = *editor->CurrentChart;
    chart.BPS = editor->BPS;
    chart.Subdivisions = editor->Subdivisions;
    try {
        ChartSpawner::Save(chart, kPath);
        kept_ = editor->changeCount();
    } catch (const ChartSaveError& e) {
        LogLine(std::string("Autosave failed: ") + e.what());
    }
}

void EditorAutosave::Remove() {
    std::error_code ec;
    std::filesystem::remove(AutosaveFile(), ec);
    if (RestoreButton) RestoreButton->SetActive(false);
}

void EditorAutosave::Leave() {
    AutosaveNow();
    if (!LeaveScene.empty()) scenes().LoadScene(LeaveScene);
}

void EditorAutosave::OnUpdate() {
    if (!Editor) return;
    if (!Editor->HasUnsavedChanges()) {
        kept_ = Editor->changeCount();
        dueAt_ = -1.0;
    } else if (Editor->changeCount() != kept_ && dueAt_ < 0.0) {
        dueAt_ = time().time() + Interval;
    }
    if (dueAt_ >= 0.0 && time().time() >= dueAt_) AutosaveNow();

    const bool hadSelection = hadSelection_;
    hadSelection_ = static_cast<bool>(Editor->selection());
    const Input& keys = input();
    if (ui().typingInTextField()) return;
    if (keys.GetKeyDown(Key::F9) && RestoreButton && RestoreButton->activeSelf()) RestoreAutosave();
    if (!keys.GetKeyDown(Key::Escape)) {
        if (prompted_ && keys.anyKeyDown()) prompted_ = false;
        return;
    }
    // Escape first drops a selection (the editor's own, earlier this frame)
    // or closes the key sheet.
    if (hadSelection || LeaveScene.empty()) return;
    if (KeySheet && KeySheet->activeSelf()) {
        KeySheet->SetActive(false);
        return;
    }
    if (!Editor->HasUnsavedChanges() || prompted_) {
        Leave();
        return;
    }
    prompted_ = true;
    Tell(SaveLoad, kLeavePrompt);
}

void EditorAutosave::OnDestroy() { AutosaveNow(); }

}  // namespace ac
