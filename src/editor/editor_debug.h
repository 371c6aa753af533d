#pragma once
// The editor's debug text: view, beat grid and every note, rewritten each frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <string>

namespace ac {

class ChartEditor;
class Text;

class EditorDebug final : public BehaviourOf<EditorDebug> {
public:
    Ref<ChartEditor> Editor;
    Ref<Text> DebugText;

    // The text as this frame shows it.
    static std::string Compose(const ChartEditor& editor);

    void OnUpdate() override;
};

}  // namespace ac
