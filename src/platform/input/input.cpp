/*
 * Turns queued events into input state that holds for one frame. The Queue functions only append
 * to queue_; BeginFrame wipes the last frame's presses, releases and times, replays the queue in
 * order and empties it, while held state carries over from frame to frame. A device control is
 * recorded on its own device and also, through AliasKey, on a pad key shared by the devices, so
 * code that knows only keys can follow a pad. Named buttons sit on top as lists of keys and have
 * no state of their own. The name functions translate keys and controls to text and back.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace ac {

namespace {

// Indexed by the numeric value of Key, so a key added to the enum needs its name at the same
// position here.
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
    "Plus",
};
// Too few names would leave empty entries at the end, which this check catches. The order in
// between has to be kept by hand.
static_assert(kKeyNames.back() == "Plus", "key names follow the Key enum");

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for a negative char, which a byte
               // above 0x7F can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the enum reads as "None" instead of indexing past the table.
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
    // The short forms are tried before the table. KeyName never gives them back: "Esc" is read as
    // Key::Escape, which is written "Escape".
    for (const auto& a : kAliases) {
        if (EqualsNoCase(a.name, name)) return a.key;
    }
    // Starts at 1, so the text "None" gives no key rather than Key::None.
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (EqualsNoCase(kKeyNames[i], name)) return static_cast<Key>(i);
    }
    return std::nullopt;
}

Input::Input() {
    downTime_.fill(kNoEventTime);
    upTime_.fill(kNoEventTime);
    buttons_ = {
        // Devices reach the lanes through each player's own mapping, not
        // through these: a second player's pad must not press the first's.
        {"Left", {Key::LeftArrow}},
        {"Down", {Key::DownArrow}},
        {"Up", {Key::UpArrow}},
        {"Right", {Key::RightArrow}},
    };
    queue_.reserve(64);
    pointerEvents_.reserve(16);
}

// Compares exactly, unlike the key names, where case is ignored. The pointer goes into buttons_
// and must not be kept across SetButtonKeys, which may grow that vector.
const Input::Button* Input::FindButton(std::string_view name) const {
    for (const auto& b : buttons_) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

bool Input::GetButtonDown(std::string_view button) const {
    const Button* b = FindButton(button);
    if (!b) return false;
    // With two keys on a button, pressing the second while the first is held counts as a new press
    // of the button.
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
    // True as soon as one of the keys goes up, even if another still holds the button and
    // GetButton stays true.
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
            // `went` chooses the keys that count and `at` reads their time. The missing start
            // value gives way to the first time found; after that `pick` decides.
            if ((this->*went)(k)) time = pick(time, (this->*at)(k));
        }
    }
    return time;
}

double Input::ButtonDownTime(std::string_view button) const {
    // The earliest press counts: keys pressed at 1.25 and 1.20 in the same frame give 1.20.
    return ButtonTime(button, &Input::GetKeyDown, &Input::KeyDownTime, EarlierTime);
}

double Input::ButtonUpTime(std::string_view button) const {
    // The latest release counts: keys let go at 1.25 and 1.20 give 1.25.
    return ButtonTime(button, &Input::GetKeyUp, &Input::KeyUpTime, LaterTime);
}

// Replaces the whole key list, or adds the button if the name is new. Key state is not touched, so
// a new key that is already held makes the button held at once.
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
    // ApplyKey indexes its arrays without a check, so a key outside the range has to be stopped
    // here.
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
    // Acts through the first key of the button, so other buttons that share this key react too. An
    // unknown button or an empty list queues nothing.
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
    // Copied, because the event is read in a later BeginFrame, when the caller's text may be gone.
    q.text = std::string(utf8);
    queue_.push_back(std::move(q));
}

void Input::QueueFocusLost() {
    Queued q;
    q.kind = Queued::Kind::FocusLost;
    queue_.push_back(std::move(q));
}

void Input::ApplyKey(Key key, bool down, double time) {
    const std::size_t i = Index(key);
    if (down) {
        // Has to run before down_ is set. For a press at 1.00, a release at 1.01 and a press at
        // 1.02 in one frame, the key ends up held, with both down and up set, a down time of 1.00
        // and an up time of 1.01.
        if (!held_[i] && !down_[i]) downTime_[i] = time;  // the frame's first press
        if (!held_[i]) down_[i] = true;                   // key repeat is not a new press
        held_[i] = true;
    } else if (held_[i]) {
        // Reached only for a held key, so a stray release leaves no trace. A second release in the
        // frame overwrites the time, so the last one stays.
        up_[i] = true;
        upTime_[i] = time;
        held_[i] = false;
    }
}

void Input::BeginFrame() {
    focusLost_ = false;
    // Only the changes are cleared. held_ stays, since a key held down without key repeat sends no
    // further event.
    down_.reset();
    up_.reset();
    downTime_.fill(kNoEventTime);
    upTime_.fill(kNoEventTime);
    for (Device& d : devices_) {
        d.down.reset();
        d.up.reset();
        d.downTime.fill(kNoEventTime);
        d.upTime.fill(kNoEventTime);
    }
    wheel_ = {};
    pointerEvents_.clear();
    text_.clear();
    // The order of arrival is kept, because a press followed by a release leaves another state
    // than the reverse. Device and control numbers were checked when queued and are used here as
    // indices.
    for (const Queued& q : queue_) {
        switch (q.kind) {
            case Queued::Kind::Key: ApplyKey(q.key, q.down, q.time); break;
            case Queued::Kind::Wheel: wheel_ += q.wheel; break;
            case Queued::Kind::Pointer:
                // Ends as the position of the frame's last pointer event, while pointerEvents_
                // keeps the whole path.
                pointerPosition_ = q.pointer.position;
                pointerEvents_.push_back(q.pointer);
                break;
            case Queued::Kind::Text: text_ += q.text; break;
            case Queued::Kind::FocusLost: focusLost_ = true; break;
            case Queued::Kind::DeviceAdded: devices_[static_cast<std::size_t>(q.device)].kind = q.deviceKind; break;
            case Queued::Kind::DeviceRemoved:
            case Queued::Kind::ReleaseDevices:
                // Both kinds let go of held controls through ApplyDeviceControl, so the releases
                // show up as ordinary ones and the pad keys follow. A removal skips the other
                // devices; a general release visits them too.
                for (int d = 0; d < kMaxDevices; ++d) {
                    if (q.kind == Queued::Kind::DeviceRemoved && d != q.device) continue;
                    Device& device = devices_[static_cast<std::size_t>(d)];
                    for (int c = 0; c < kDeviceControlCount; ++c) {
                        if (device.held[static_cast<std::size_t>(c)])
                            ApplyDeviceControl(d, device.kind, c, false, q.time);
                    }
                    // Only a removal empties the slot; after a general release the device is still
                    // known. A later control event would fill the slot again with its own kind.
                    if (q.kind == Queued::Kind::DeviceRemoved) device.kind = DeviceKind::None;
                }
                break;
            case Queued::Kind::DeviceControl:
                ApplyDeviceControl(q.device, q.deviceKind, q.control, q.down, q.time);
                break;
            case Queued::Kind::Hat:
                for (int dir = 0; dir < 4; ++dir) {
                    const int control = kHatBase + dir;
                    // The event carries the hat's full position, one bit per direction, and only
                    // differences are applied. Going from up (1) to up and right (3) presses right
                    // and leaves up held.
                    const bool on = (q.control >> dir) & 1;
                    if (on != devices_[static_cast<std::size_t>(q.device)].held[static_cast<std::size_t>(control)]) {
                        ApplyDeviceControl(q.device, DeviceKind::Joystick, control, on, q.time);
                    }
                }
                break;
        }
    }
    queue_.clear();
}

void Input::ReleaseAll() {
    // Cleared first, so that a press still waiting cannot take effect next to the releases queued
    // below.
    queue_.clear();
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (held_[i]) QueueKey(static_cast<Key>(i), false);  // they go up next frame
    }
    // A held pad key is released twice this way, by the loop above and by its device. The second
    // release finds it up and does nothing.
    QueueReleaseDevices();
}

// --- devices ----------------------------------------------------------------

namespace {

// The position is the control number. AliasKey uses the same numbers, such as 4 for "back" and 11
// for "dpup", so a change of order has to be made there as well.
constexpr std::array<std::string_view, kPadButtonCount> kPadButtonNames = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
};
// The position is also the bit number of the direction: up 1, right 2, down 4, left 8.
constexpr std::array<std::string_view, 4> kHatNames = {"up", "right", "down", "left"};

bool ValidDevice(int device) { return device >= 0 && device < kMaxDevices; }
bool ValidControl(int control) { return control >= 0 && control < kDeviceControlCount; }

}  // namespace

std::string_view PadButtonName(int button) {
    // An empty name stands for a number outside the table.
    return button >= 0 && button < kPadButtonCount ? kPadButtonNames[static_cast<std::size_t>(button)]
                                                   : std::string_view();
}

std::optional<int> PadButtonFromName(std::string_view name) {
    for (int i = 0; i < kPadButtonCount; ++i) {
        if (EqualsNoCase(kPadButtonNames[static_cast<std::size_t>(i)], name)) return i;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> HatFromName(std::string_view name) {
    // Zero is a valid answer here and differs from nullopt, so callers must test the optional
    // before the value.
    if (EqualsNoCase(name, "centered")) return std::uint8_t{0};
    for (std::size_t i = 0; i < kHatNames.size(); ++i) {
        if (EqualsNoCase(kHatNames[i], name)) return static_cast<std::uint8_t>(1u << i);
    }
    return std::nullopt;
}

std::string DeviceControlName(int control) {
    if (control >= 0 && control < kPadButtonCount) return std::string(PadButtonName(control));
    // Joystick buttons count from 0 within their own range: kJoyButtonBase + 3 becomes "joy3",
    // which DeviceControlFromName reads back.
    if (control >= kJoyButtonBase && control < kHatBase) return "joy" + std::to_string(control - kJoyButtonBase);
    if (control >= kHatBase && control < kDeviceControlCount) {
        return "hat" + std::string(kHatNames[static_cast<std::size_t>(control - kHatBase)]);
    }
    return {};
}

std::optional<int> DeviceControlFromName(std::string_view name) {
    if (const auto button = PadButtonFromName(name)) return *button;
    if (name.size() > 3 && EqualsNoCase(name.substr(0, 3), "hat")) {
        const auto bits = HatFromName(name.substr(3));
        // "hatleft" has bits 8, which matches 1 << 3 and gives kHatBase + 3. "hatcentered" has no
        // bit set and is refused, since it is not a control that can be pressed.
        for (int dir = 0; bits && *bits && dir < 4; ++dir) {
            if (*bits == (1u << dir)) return kHatBase + dir;
        }
        return std::nullopt;
    }
    if (name.size() > 3 && EqualsNoCase(name.substr(0, 3), "joy")) {
        int k = -1;
        const std::string_view digits = name.substr(3);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        // The digits must fill the rest of the name: "joy3x" leaves an x over, "joy-1" parses but
        // is negative, and a number too large for int sets ec.
        if (ec == std::errc() && end == digits.data() + digits.size() && k >= 0 && k < kJoyButtonCount) {
            return JoyButtonControl(k);
        }
    }
    return std::nullopt;
}

// Several controls can lead to the same key: the d-pad button 11 and the hat's up both give PadUp.
// AliasStillHeld exists because of this.
Key Input::AliasKey(int control) {
    switch (control) {
        case 0: return Key::PadA;
        case 1: return Key::PadB;
        case 2: return Key::PadX;
        case 3: return Key::PadY;
        case 4: return Key::PadBack;
        case 6: return Key::PadStart;
        case 11: return Key::PadUp;
        case 12: return Key::PadDown;
        case 13: return Key::PadLeft;
        case 14: return Key::PadRight;
        case kHatBase + static_cast<int>(HatDir::Up): return Key::PadUp;
        case kHatBase + static_cast<int>(HatDir::Right): return Key::PadRight;
        case kHatBase + static_cast<int>(HatDir::Down): return Key::PadDown;
        case kHatBase + static_cast<int>(HatDir::Left): return Key::PadLeft;
        default: return Key::None;
    }
}

bool Input::AliasStillHeld(Key key) const {
    for (const Device& d : devices_) {
        for (int c = 0; c < kDeviceControlCount; ++c) {
            // Looks at the other controls of the same device too, since its d-pad and hat may hold
            // the same key.
            if (d.held[static_cast<std::size_t>(c)] && AliasKey(c) == key) return true;
        }
    }
    return false;
}

void Input::ApplyDeviceControl(int device, DeviceKind kind, int control, bool down, double time) {
    Device& d = devices_[static_cast<std::size_t>(device)];
    // A control event is enough to make a device known, even without a DeviceAdded before it. A
    // kind already set is kept.
    if (d.kind == DeviceKind::None) d.kind = kind;
    const auto c = static_cast<std::size_t>(control);
    if (down) {
        // Same rules as in ApplyKey: the first press and the last release of the frame give the
        // times, and repeats are ignored.
        if (!d.held[c] && !d.down[c]) d.downTime[c] = time;
        if (!d.held[c]) d.down[c] = true;
        d.held[c] = true;
    } else if (d.held[c]) {
        d.up[c] = true;
        d.upTime[c] = time;
        d.held[c] = false;
    } else {
        // Leaves early so that a release without a press does not reach the pad key either.
        return;
    }
    // The pad keys follow every device together: held while any holds one.
    const Key alias = AliasKey(control);
    if (alias == Key::None) return;
    // The control's own held flag is already cleared here, so the search finds only others. If
    // devices 0 and 1 both hold "a" and 0 lets go, PadA stays held until 1 lets go too.
    if (down || !AliasStillHeld(alias)) ApplyKey(alias, down, time);
}

const Input::Device* Input::FindDevice(int device) const {
    return ValidDevice(device) ? &devices_[static_cast<std::size_t>(device)] : nullptr;
}

DeviceKind Input::deviceKind(int device) const {
    const Device* d = FindDevice(device);
    return d ? d->kind : DeviceKind::None;
}

bool Input::DeviceState(int device, int control, std::bitset<kDeviceControlCount> Device::*which) const {
    // Muting hides the state from callers but does not stop it from being tracked, so it is up to
    // date once muting ends.
    if (muted_ || !ValidControl(control)) return false;
    const auto c = static_cast<std::size_t>(control);
    // A negative number asks about any device; one past the last slot finds no device and gives
    // false.
    if (device < 0) {
        return std::any_of(devices_.begin(), devices_.end(), [c, which](const Device& d) { return (d.*which)[c]; });
    }
    const Device* d = FindDevice(device);
    return d && (d->*which)[c];
}

bool Input::DeviceDown(int device, int control) const { return DeviceState(device, control, &Device::down); }
bool Input::DeviceHeld(int device, int control) const { return DeviceState(device, control, &Device::held); }
bool Input::DeviceUp(int device, int control) const { return DeviceState(device, control, &Device::up); }

template <class Went, class Pick>
double Input::DeviceTime(int device, int control, Went went, Pick pick) const {
    if (!ValidControl(control)) return kNoEventTime;
    const auto c = static_cast<std::size_t>(control);
    double time = kNoEventTime;
    for (int i = 0; i < kMaxDevices; ++i) {
        if (device >= 0 && i != device) continue;
        const Device& d = devices_[static_cast<std::size_t>(i)];
        // `went` does double duty: it is the flag to test, and comparing it with &Device::down
        // tells which of the two time arrays belongs to it.
        if ((d.*went)[c]) time = pick(time, went == &Device::down ? d.downTime[c] : d.upTime[c]);
    }
    return time;
}

double Input::DeviceDownTime(int device, int control) const {
    return DeviceTime(device, control, &Device::down, EarlierTime);
}

double Input::DeviceUpTime(int device, int control) const {
    return DeviceTime(device, control, &Device::up, LaterTime);
}

// The lowest device wins, then its lowest control: with "a" (0) and "b" (1) pressed in the same
// frame the result is 0. The device is not reported, and -1 means nothing was pressed or input is
// muted.
int Input::AnyDeviceControlDown(int device) const {
    if (muted_) return -1;
    for (int i = 0; i < kMaxDevices; ++i) {
        if (device >= 0 && i != device) continue;
        const Device& d = devices_[static_cast<std::size_t>(i)];
        for (int c = 0; c < kDeviceControlCount; ++c) {
            if (d.down[static_cast<std::size_t>(c)]) return c;
        }
    }
    return -1;
}

namespace {
// Pairs a menu key with the pad key that does the same job, so a menu asking for Return also hears
// PadA and one asking for Escape hears PadB.
Key MenuAlias(Key key) {
    switch (key) {
        case Key::UpArrow: return Key::PadUp;
        case Key::DownArrow: return Key::PadDown;
        case Key::LeftArrow: return Key::PadLeft;
        case Key::RightArrow: return Key::PadRight;
        case Key::Return: return Key::PadA;
        case Key::Escape: return Key::PadB;
        default: return Key::None;
    }
}
}  // namespace

bool Input::MenuKeyDown(Key key) const {
    const Key alias = MenuAlias(key);
    // Without the test for None, a key that has no partner would go on to ask about Key::None.
    return GetKeyDown(key) || (alias != Key::None && GetKeyDown(alias));
}

bool Input::RawMenuKeyDown(Key key) const {
    const Key alias = MenuAlias(key);
    return RawKeyDown(key) || (alias != Key::None && RawKeyDown(alias));
}

void Input::QueueDeviceAdded(int device, DeviceKind kind) {
    // BeginFrame uses the number as an index without a check, so a bad one is dropped here.
    if (!ValidDevice(device)) return;
    Queued q;
    q.kind = Queued::Kind::DeviceAdded;
    q.device = device;
    q.deviceKind = kind;
    queue_.push_back(std::move(q));
}

// The device is not touched yet: its held controls go up when BeginFrame reaches this event, after
// whatever was queued before it.
void Input::QueueDeviceRemoved(int device) {
    if (!ValidDevice(device)) return;
    Queued q;
    q.kind = Queued::Kind::DeviceRemoved;
    q.device = device;
    queue_.push_back(std::move(q));
}

void Input::QueueDeviceControl(int device, DeviceKind kind, int control, bool down, double time) {
    if (!ValidDevice(device) || !ValidControl(control)) return;
    Queued q;
    q.kind = Queued::Kind::DeviceControl;
    q.device = device;
    // The kind travels with the event so that ApplyDeviceControl can fill an empty slot.
    q.deviceKind = kind;
    q.control = control;
    q.down = down;
    q.time = time;
    queue_.push_back(std::move(q));
}

void Input::QueueHat(int device, std::uint8_t bits, double time) {
    if (!ValidDevice(device)) return;
    Queued q;
    q.kind = Queued::Kind::Hat;
    q.device = device;
    // Keeps the four direction bits and stores them in `control`, which for this event is a set of
    // bits and not a control number.
    q.control = bits & 0x0F;
    q.time = time;
    queue_.push_back(std::move(q));
}

void Input::QueueReleaseDevices() {
    Queued q;
    // Carries no device number, because BeginFrame applies it to the whole device table.
    q.kind = Queued::Kind::ReleaseDevices;
    queue_.push_back(std::move(q));
}

}  // namespace ac
