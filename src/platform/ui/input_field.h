#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/ui/color_block.h"

namespace ac {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

// A one-line text box. While selected it takes typed text at its caret, and
// Backspace, Delete, Left, Right, Home and End; Enter ends the edit
// (onEndEdit, then deselected); losing the selection also ends it.
class InputField final : public BehaviourOf<InputField> {
public:
    bool interactable = true;
    ColorBlock colors;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // 0 = no limit (counted in UTF-8 code points)
    int fontSize = 14;
    Color textColor{0.196f, 0.196f, 0.196f, 1.0f};
    std::string placeholder;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (filtered by content type and limit), caret to the end.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    int caretPosition() const { return caret_; }  // in code points, 0..length
    void SetCaretPosition(int position);
    bool isFocused() const { return focused_; }

    // Editing operations (the UI calls them for the selected field).
    void Insert(const std::string& utf8);
    void Backspace();
    void Delete();
    void MoveCaret(int delta);
    void Focus();
    void EndEdit();

private:
    std::string Filter(const std::string& utf8, int roomLeft) const;

    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace ac
