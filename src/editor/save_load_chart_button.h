#pragma once
// The save and load panel: a file-name field with save, load and new
// buttons, and the warning text where every action reports.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class ChartEditor;
class EditorAutosave;
class EditorParameters;
class InputField;
class Text;

class SaveLoadChartButton final : public BehaviourOf<SaveLoadChartButton> {
public:
    Ref<InputField> TextBox;  // the chart's name, a resource path without extension
    Ref<ChartEditor> Editor;
    Ref<EditorParameters> Parameters;
    Ref<Text> WarningText;
    Ref<EditorAutosave> Autosave;  // told of every save; optional

    void Load();
    void Save();
    void CreateNewChart();
};

inline constexpr const char* kResumeHint = "\n > Click ''Resume Editing'' to go back to editing.";
inline constexpr const char* kLoadedMessage = "Loaded";
inline constexpr const char* kFileNotFoundMessage =
    "ERROR: File not found.\nPlease check the file name in the folder, it might've been named differently on save.";
inline constexpr const char* kNoChartMessage = "ERROR: No chart in editor, please create or load a new chart.";
inline constexpr const char* kNoFileNameMessage = "ERROR: Please type a file name.";
inline constexpr const char* kSavedMessage = "File saved!";
inline constexpr const char* kSaveFailedMessage = "ERROR: The chart was not saved.\n";
inline constexpr const char* kNewChartMessage = "New chart created!";

}  // namespace ac
