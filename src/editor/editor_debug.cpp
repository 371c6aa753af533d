#include "editor/editor_debug.h"

#include "editor/chart_editor.h"
#include "editor/field_number.h"
#include "platform/ui/text.h"

namespace ac {

std::string EditorDebug::Compose(const ChartEditor& editor) {
    const Chart* chart = editor.CurrentChart ? &*editor.CurrentChart : nullptr;
    std::string out = "Zoom: " + FieldText(editor.Zoom) + " | 0\nScroll: " + FieldText(editor.Scroll) +
                      "\nBPS: " + FieldText(editor.BPS) + " | ChartBPS: " + (chart ? FieldText(chart->BPS) : "") +
                      "\nSubdivs: " + FieldText(editor.Subdivisions) + " | " +
                      (chart ? FieldText(chart->Subdivisions) : "");
    if (!chart) return out;
    for (std::size_t i = 0; i < static_cast<std::size_t>(chart->Notes.Count()); ++i) {
        const Note& note = chart->Notes[i];
        const bool marker = i < editor.ChartArrows.size() && editor.ChartArrows[i];
        out += "-Note: ";
        out += FieldText(note.SpawnTime);
        out += '|';
        out += FieldText(note.TrailLenght);
        out += marker ? " Transform: True\n" : " Transform: False\n";
    }
    return out;
}

void EditorDebug::OnUpdate() {
    if (!Editor || !DebugText) return;
    DebugText->text = Compose(*Editor);
}

}  // namespace ac
