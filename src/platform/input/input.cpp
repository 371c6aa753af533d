#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace ac {

namespace {

constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadPlus",
    "KeypadMinus",
    "KeypadMultiply",
    "KeypadDivide",
    "KeypadPeriod",
    "KeypadEnter",
    "LeftArrow",
    "RightArrow",
    "UpArrow",
    "DownArrow",
    "Space",
    "Return",
    "Escape",
    "Backspace",
    "Tab",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "Minus",
    "Equals",
    "Comma",
    "Period",
    "Slash",
    "Backslash",
    "Semicolon",
    "Quote",
    "LeftBracket",
    "RightBracket",
    "BackQuote",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "PadLeft",
    "PadRight",
    "PadUp",
    "PadDown",
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadStart",
    "PadBack",
};
static_assert(kKeyNames.back() == "PadBack", "key names follow the Key enum");

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kKeyNames[i] : std::string_view("None");
}

std::optional<Key> KeyFromName(std::string_view name) {
    struct Alias {
        std::string_view name;
        Key key;
    };
    static constexpr Alias kAliases[] = {
        {"Left", Key::LeftArrow}, {"Right", Key::RightArrow}, {"Up", Key::UpArrow},
        {"Down", Key::DownArrow}, {"Enter", Key::Return},     {"Esc", Key::Escape},
    };
    for (const auto& a : kAliases) {
        if (EqualsNoCase(a.name, name)) return a.key;
    }
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (EqualsNoCase(kKeyNames[i], name)) return static_cast<Key>(i);
    }
    return std::nullopt;
}

Input::Input() {
    downTime_.fill(kNoEventTime);
    upTime_.fill(kNoEventTime);
    buttons_ = {
        {"Left", {Key::LeftArrow, Key::PadLeft}},
        {"Down", {Key::DownArrow, Key::PadDown}},
        {"Up", {Key::UpArrow, Key::PadUp}},
        {"Right", {Key::RightArrow, Key::PadRight}},
    };
    queue_.reserve(64);
    pointerEvents_.reserve(16);
}

const Input::Button* Input::FindButton(std::string_view name) const {
    for (const auto& b : buttons_) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

bool Input::GetButtonDown(std::string_view button) const {
    const Button* b = FindButton(button);
    if (!b) return false;
    return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return GetKeyDown(k); });
}

bool Input::GetButton(std::string_view button) const {
    const Button* b = FindButton(button);
    if (!b) return false;
    return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return GetKey(k); });
}

bool Input::GetButtonUp(std::string_view button) const {
    const Button* b = FindButton(button);
    if (!b) return false;
    return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return GetKeyUp(k); });
}

namespace {
// The earlier (or later) of two event times; a missing time gives way.
double EarlierTime(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
double LaterTime(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }
}  // namespace

// The pick of the event times of the button's keys that changed this frame.
template <class Went, class At, class Pick>
double Input::ButtonTime(std::string_view button, Went went, At at, Pick pick) const {
    double time = kNoEventTime;
    if (const Button* b = FindButton(button)) {
        for (Key k : b->keys) {
            if ((this->*went)(k)) time = pick(time, (this->*at)(k));
        }
    }
    return time;
}

double Input::ButtonDownTime(std::string_view button) const {
    return ButtonTime(button, &Input::GetKeyDown, &Input::KeyDownTime, EarlierTime);
}

double Input::ButtonUpTime(std::string_view button) const {
    return ButtonTime(button, &Input::GetKeyUp, &Input::KeyUpTime, LaterTime);
}

void Input::SetButtonKeys(std::string_view button, std::vector<Key> keys) {
    for (auto& b : buttons_) {
        if (b.name == button) {
            b.keys = std::move(keys);
            return;
        }
    }
    buttons_.push_back({std::string(button), std::move(keys)});
}

void Input::QueueKey(Key key, bool down, double time) {
    if (key == Key::None || key >= Key::Count) return;
    Queued q;
    q.kind = Queued::Kind::Key;
    q.key = key;
    q.down = down;
    q.time = time;
    queue_.push_back(std::move(q));
}

void Input::QueueButton(std::string_view button, bool down) {
    const Button* b = FindButton(button);
    if (b && !b->keys.empty()) QueueKey(b->keys.front(), down);
}

void Input::QueueWheel(Vec2 delta) {
    Queued q;
    q.kind = Queued::Kind::Wheel;
    q.wheel = delta;
    queue_.push_back(std::move(q));
}

void Input::QueuePointer(PointerEvent::Type type, Vec2 position, int pointerId, double time) {
    Queued q;
    q.kind = Queued::Kind::Pointer;
    q.pointer = PointerEvent{type, position, pointerId, time};
    queue_.push_back(std::move(q));
}

void Input::QueueText(std::string_view utf8) {
    Queued q;
    q.kind = Queued::Kind::Text;
    q.text = std::string(utf8);
    queue_.push_back(std::move(q));
}

void Input::QueueFocusLost() {
    Queued q;
    q.kind = Queued::Kind::FocusLost;
    queue_.push_back(std::move(q));
}

void Input::BeginFrame() {
    focusLost_ = false;
    down_.reset();
    up_.reset();
    downTime_.fill(kNoEventTime);
    upTime_.fill(kNoEventTime);
    wheel_ = {};
    pointerEvents_.clear();
    text_.clear();
    for (const Queued& q : queue_) {
        switch (q.kind) {
            case Queued::Kind::Key: {
                const std::size_t i = Index(q.key);
                if (q.down) {
                    if (!held_[i] && !down_[i]) downTime_[i] = q.time;  // the frame's first press
                    if (!held_[i]) down_[i] = true;                     // key repeat is not a new press
                    held_[i] = true;
                } else if (held_[i]) {
                    up_[i] = true;
                    upTime_[i] = q.time;
                    held_[i] = false;
                }
                break;
            }
            case Queued::Kind::Wheel: wheel_ += q.wheel; break;
            case Queued::Kind::Pointer:
                pointerPosition_ = q.pointer.position;
                pointerEvents_.push_back(q.pointer);
                break;
            case Queued::Kind::Text: text_ += q.text; break;
            case Queued::Kind::FocusLost: focusLost_ = true; break;
        }
    }
    queue_.clear();
}

void Input::ReleaseAll() {
    queue_.clear();
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (held_[i]) QueueKey(static_cast<Key>(i), false);  // they go up next frame
    }
}

}  // namespace ac
