// Unsaved work is kept: autosaved 30 s after a change and when the editor
// closes, offered back by the next editor, gone once the chart is saved
// under a name; leaving with unsaved changes asks first.

#include "editor_rig.h"

#include "editor/editor_autosave.h"
#include "editor/editor_key_sheet.h"
#include "playback/chart_spawner.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace ac::test {
namespace {

std::filesystem::path AutosaveFile(EditorRig& rig) {
    return rig.h.dataFolder() / "Resources" / (std::string(EditorAutosave::kPath) + ".bytes");
}

TEST(EditorAutosave, ThirtySecondsAfterAChangeTheChartIsKeptAndANamedSaveRemovesIt) {
    EditorRig rig;
    rig.Hold(Key::Alpha1);
    rig.h.StepSeconds(29.0);
    EXPECT_FALSE(std::filesystem::exists(AutosaveFile(rig)));
    rig.h.StepSeconds(1.5);
    ASSERT_TRUE(std::filesystem::exists(AutosaveFile(rig)));
    std::optional<Chart> kept = ChartSpawner::Load(EditorAutosave::kPath);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Notes.notes(), rig.notes().notes());

    rig.saveLoad->TextBox->SetText("mine/kept");
    rig.Click(editor_layout::kSaveButton);
    EXPECT_EQ(rig.warning(), "File saved!");
    EXPECT_FALSE(std::filesystem::exists(AutosaveFile(rig)));
    // Nothing changed since: no new autosave.
    rig.h.StepSeconds(31.0);
    EXPECT_FALSE(std::filesystem::exists(AutosaveFile(rig)));
}

TEST(EditorAutosave, TheNextEditorOffersTheWorkBack) {
    EditorRig rig;
    rig.Hold(Key::Alpha3);
    rig.CursorTo(2);
    rig.Hold(Key::Alpha4);
    const std::vector<Note> placed = rig.notes().notes();
    // Closing the editor keeps what no save holds.
    rig.h.Load(std::string(kChartEditorSceneName));
    rig.h.Step();
    ASSERT_TRUE(std::filesystem::exists(AutosaveFile(rig)));
    Ref<ChartEditor> editor = rig.h.Find<ChartEditor>();
    Ref<SaveLoadChartButton> panel = rig.h.Find<SaveLoadChartButton>();
    EXPECT_EQ(editor->CurrentChart->Notes.Count(), 0);
    EXPECT_EQ(panel->WarningText->text, kAutosaveOffer);
    rig.h.Click(editor_layout::kRestoreButton.center());
    EXPECT_EQ(editor->CurrentChart->Notes.notes(), placed);
    EXPECT_EQ(panel->WarningText->text, kAutosaveRestored);
    EXPECT_TRUE(editor->HasUnsavedChanges());
    EXPECT_FALSE(FindObject("RestoreAutosave"));  // hidden once used
}

TEST(EditorAutosave, LeavingWithUnsavedChangesAsksFirst) {
    {
        EditorRig rig;
        rig.Hold(Key::F1);
        rig.Hold(Key::Escape);  // the key sheet closes first
        EXPECT_FALSE(rig.h.Find<EditorKeySheet>()->Sheet->activeSelf());
        EXPECT_EQ(rig.h.scenes().currentSceneName(), std::string(kChartEditorSceneName));
        rig.Hold(Key::Escape);  // nothing to lose: leaves at once
        rig.h.Step();
        EXPECT_EQ(rig.h.scenes().currentSceneName(), "HomeScene");
    }
    EditorRig again;
    again.Hold(Key::Alpha2);
    again.Hold(Key::Escape);
    EXPECT_EQ(again.warning(), kLeavePrompt);
    EXPECT_EQ(again.h.scenes().currentSceneName(), std::string(kChartEditorSceneName));
    // Another key drops the question; asked again, a second Escape leaves.
    again.Hold(Key::DownArrow);
    again.Hold(Key::Escape);
    EXPECT_EQ(again.h.scenes().currentSceneName(), std::string(kChartEditorSceneName));
    again.Hold(Key::Escape);
    again.h.Step();
    EXPECT_EQ(again.h.scenes().currentSceneName(), "HomeScene");
    EXPECT_TRUE(std::filesystem::exists(AutosaveFile(again)));
}

}  // namespace
}  // namespace ac::test
