/*
 * Polls the editor's shortcut keys once a frame and passes them on: the sheet is toggled here,
 * while saving and loading go through the panel. The function keys, the chart paths and the listed
 * names share one order, so an index means the same chart in all three. The list is rewritten only
 * when the tracks' song changes.
 */
#include "editor/editor_key_sheet.h"

#include "core/content_paths.h"
#include "editor/chart_editor.h"
#include "editor/save_load_chart_button.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace ac {

std::string KeySheetColumn(bool keys) {
    std::string text;
    for (const KeySheetRow& row : kEditorKeySheet) {
        if (!text.empty()) text += '\n';
        text += keys ? row.keys : row.effect;
    }
    return text;
}

std::array<std::string, 5> EditorKeySheet::ChartsOf(int song) {
    return {content::RightChartPath(song), content::RightChartPath(song, content::kDifficultyHard),
            content::LeftChartPath(song), content::LeftChartPath(song, content::kDifficultyHard),
            content::CameraChartPath(song)};
}

bool EditorKeySheet::OpenChart(int index) {
    // The index is checked here because it goes straight into the five-entry array below.
    if (!Editor || !SaveLoad || !SaveLoad->TextBox || index < 0 || index >= 5) return false;
    const int song = Editor->SongOfTracks();
    if (song < 0) return false;
    SaveLoad->TextBox->SetText(ChartsOf(song)[static_cast<std::size_t>(index)]);
    SaveLoad->Load();
    // True means the load was requested; whether it succeeded is not looked at.
    return true;
}

void EditorKeySheet::OnUpdate() {
    const Input& keys = input();
    // Typing also holds back the list below, which catches up later because listedSong_ is still
    // the old song.
    if (ui().typingInTextField()) return;
    if (keys.GetKeyDown(Key::F1) && Sheet) Sheet->SetActive(!Sheet->activeSelf());
    // Ctrl+S saves under the name in the panel, as its button does.
    if (keys.GetKeyDown(Key::S) && (keys.GetKey(Key::LeftControl) || keys.GetKey(Key::RightControl)) && SaveLoad)
        SaveLoad->Save();
    constexpr std::array<Key, 5> kOpen{Key::F2, Key::F3, Key::F4, Key::F5, Key::F6};
    for (std::size_t i = 0; i < kOpen.size(); ++i) {
        if (keys.GetKeyDown(kOpen[i])) OpenChart(static_cast<int>(i));
    }
    const int song = Editor ? Editor->SongOfTracks() : -1;
    // listedSong_ starts at -2, so even a first song of -1 counts as a change.
    if (!ChartList || song == listedSong_) return;
    listedSong_ = song;
    if (song < 0) {
        ChartList->text = "";
        return;
    }
    constexpr std::array<const char*, 5> kNames{"right", "right hard", "left", "left hard", "camera"};
    std::string text = "Charts of " + content::SongFolder(song) + ":";
    // Index 0 gives F2 and index 4 gives F6, matching kOpen.
    for (std::size_t i = 0; i < kNames.size(); ++i) text += "\nF" + std::to_string(i + 2) + "  " + kNames[i];
    ChartList->text = std::move(text);
}

}  // namespace ac
