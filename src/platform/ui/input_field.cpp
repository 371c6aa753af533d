#include "platform/ui/input_field.h"

#include <algorithm>
#include <vector>

namespace ac {

// ---------------------------------------------------------------- UTF-8

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CodePointCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// Byte offset of code point `index` (clamped to the end).
std::size_t ByteOffset(const std::string& s, int index) {
    std::size_t i = 0;
    for (int n = 0; n < index && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && IsContinuation(s[i])) ++i;
    }
    return i;
}

// Splits into code points (malformed bytes pass through one by one).
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i + 1;
        while (j < s.size() && IsContinuation(s[j])) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::string InputField::Filter(const std::string& utf8, int roomLeft) const {
    std::string out;
    // The text as it would read with `out` inserted at the caret: what a
    // number field accepts depends on what is already there.
    const std::size_t at = ByteOffset(text_, caret_);
    const std::string before = text_.substr(0, at), after = text_.substr(at);
    for (const std::string& cp : CodePoints(utf8)) {
        if (roomLeft == 0) break;
        if (cp == "\n" || cp == "\r" || cp == "\t") continue;
        if (contentType != InputContentType::Standard) {
            const char c = cp.size() == 1 ? cp[0] : '\0';
            const std::string sofar = before + out;
            const bool atStart = sofar.empty();
            bool ok = c >= '0' && c <= '9';
            if (c == '-' && atStart && (after.empty() || after[0] != '-')) ok = true;
            if (contentType == InputContentType::DecimalNumber && (c == '.' || c == ',')) {
                const std::string all = sofar + after;
                ok = all.find('.') == std::string::npos && all.find(',') == std::string::npos;
            }
            if (!ok) continue;
        }
        out += cp;
        if (roomLeft > 0) --roomLeft;
    }
    return out;
}

void InputField::Insert(const std::string& utf8) {
    if (utf8.empty()) return;
    const int room = characterLimit > 0 ? std::max(0, characterLimit - CodePointCount(text_)) : -1;
    const std::string accepted = Filter(utf8, room);
    if (accepted.empty()) return;
    text_.insert(ByteOffset(text_, caret_), accepted);
    caret_ += CodePointCount(accepted);
    onValueChanged.Fire(text_);
}

void InputField::Backspace() {
    if (caret_ <= 0) return;
    const std::size_t from = ByteOffset(text_, caret_ - 1), to = ByteOffset(text_, caret_);
    text_.erase(from, to - from);
    --caret_;
    onValueChanged.Fire(text_);
}

void InputField::Delete() {
    if (caret_ >= CodePointCount(text_)) return;
    const std::size_t from = ByteOffset(text_, caret_), to = ByteOffset(text_, caret_ + 1);
    text_.erase(from, to - from);
    onValueChanged.Fire(text_);
}

void InputField::MoveCaret(int delta) { SetCaretPosition(caret_ + delta); }

void InputField::SetCaretPosition(int position) { caret_ = Clamp(position, 0, CodePointCount(text_)); }

void InputField::SetTextWithoutNotify(const std::string& text) {
    text_.clear();
    caret_ = 0;
    const int room = characterLimit > 0 ? characterLimit : -1;
    text_ = Filter(text, room);
    caret_ = CodePointCount(text_);
}

void InputField::SetText(const std::string& text) {
    const std::string old = text_;
    SetTextWithoutNotify(text);
    if (text_ != old) onValueChanged.Fire(text_);
}

void InputField::Focus() {
    focused_ = true;
    caret_ = CodePointCount(text_);
}

void InputField::EndEdit() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Fire(text_);
}

}  // namespace ac
