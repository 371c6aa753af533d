#pragma once
// Work the author has not saved is not lost: 30 seconds after a change the
// chart goes to <data>/Resources/autosave/chart.bytes (again 30 seconds after
// the next change, and when the editor closes with changes not yet kept). A
// save under a name, or the chart taken back, removes the autosave. An
// editor that opens and finds one offers it back (RestoreAutosave, or F9).
// Escape leaves the editor for LeaveScene; with unsaved changes it first
// asks, and a second Escape leaves (the autosave keeping them).

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <string>

namespace ac {

class ChartEditor;
class GameObject;
class SaveLoadChartButton;

class EditorAutosave final : public BehaviourOf<EditorAutosave> {
public:
    Ref<ChartEditor> Editor;
    Ref<SaveLoadChartButton> SaveLoad;  // its WarningText tells the author
    Ref<GameObject> RestoreButton;      // shown while an autosave waits
    std::string LeaveScene;             // Escape goes there; empty: Escape stays
    Ref<GameObject> KeySheet;           // while shown, Escape closes it instead
    float Interval = 30.0f;             // seconds from a change to its autosave

    static constexpr const char* kPath = "autosave/chart";

    // Brings the autosaved chart back into the editor (one step of the
    // history); false when there is none.
    bool RestoreAutosave();
    // Writes the chart now if it has changes no save or autosave holds.
    void AutosaveNow();
    bool hasAutosave() const;
    // The chart was saved under a name: the autosave goes.
    void Saved();
    bool leavePrompted() const { return prompted_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Remove();
    void Leave();

    std::uint64_t kept_ = 0;     // the editor's change count the last save or autosave held
    double dueAt_ = -1.0;        // game time of the next autosave; negative: none due
    bool prompted_ = false;      // the unsaved-changes question is on screen
    bool hadSelection_ = false;  // the editor had a selection at the end of the last frame
};

inline constexpr const char* kAutosaveOffer =
    "Unsaved work from the last session was kept.\n > Click ''Restore autosave'' (or press F9) to bring it back.";
inline constexpr const char* kAutosaveRestored = "Autosaved chart restored (Ctrl+Z undoes).\nSave it under a name.";
inline constexpr const char* kLeavePrompt =
    "Unsaved changes!\nSave them, or press Escape again to leave\n(an autosave keeps them).";

}  // namespace ac
