#pragma once

// The input model. Backends (and tests, and scripted players) queue device
// events at any time; the engine applies them at the start of each frame,
// so all queries answer for "this frame":
//   GetKeyDown/GetButtonDown  went down this frame
//   GetKey/GetButton          held now
//   GetKeyUp/GetButtonUp      went up this frame
// A key pressed and released between two frames reports both down and up in
// the same frame and is not held.
//
// Pointers (mouse and touches) are in the reference layout: 1280 x 720
// pixels, origin at the bottom-left corner, y up (the UI's frame). The mouse
// is pointer id -1 (kMousePointerId in ui/pointer_events.h), touches have their own ids.
//
// Event times. Backends stamp events with the moment the device saw them, on
// the backend's clock (Time::realtimeSinceStartup's seconds); kNoEventTime
// when they cannot say. A frame handles its events some time after they
// happened; whoever judges timing (the lanes) asks when they happened.

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ac {

enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPlus,
    KeypadMinus,
    KeypadMultiply,
    KeypadDivide,
    KeypadPeriod,
    KeypadEnter,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Backslash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    BackQuote,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // Gamepad
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    Plus,  // a + key of its own (on the main keyboard)
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The enumerator's name ("LeftArrow", "A", "Alpha1", "Escape").
std::string_view KeyName(Key key);
// Enumerator names, case-insensitive, plus the aliases "Left", "Right",
// "Up", "Down" (arrow keys), "Enter" and "Esc". Unknown names give nothing.
std::optional<Key> KeyFromName(std::string_view name);

inline constexpr double kNoEventTime = std::numeric_limits<double>::quiet_NaN();

// Game controllers and plain joysticks (dance pads among them). Devices are
// numbered from 0 in the order they were connected; a number freed by an
// unplugged device goes to the next one. Every control of a device is one
// code: a game controller button by SDL's numbering (0 "a" to 20
// "touchpad", named as SDL names them), a plain joystick's button K
// (kJoyButtonBase + K) or one direction of its hat (kHatBase + HatDir).
enum class DeviceKind : std::uint8_t { None, Controller, Joystick };
// Directions in the order of the hat's bits (up 1, right 2, down 4, left 8).
enum class HatDir : std::uint8_t { Up, Right, Down, Left };
inline constexpr int kPadButtonCount = 21;
inline constexpr int kJoyButtonBase = 32;
inline constexpr int kJoyButtonCount = 64;
inline constexpr int kHatBase = kJoyButtonBase + kJoyButtonCount;
inline constexpr int kDeviceControlCount = kHatBase + 4;
inline constexpr int kMaxDevices = 8;

constexpr int JoyButtonControl(int k) { return kJoyButtonBase + k; }
constexpr int HatControl(HatDir dir) { return kHatBase + static_cast<int>(dir); }
// SDL's name of a game controller button ("a", "dpleft", "start"); empty out of range.
std::string_view PadButtonName(int button);
std::optional<int> PadButtonFromName(std::string_view name);
// "left", "down", "up", "right" or "centered" as the hat's bits.
std::optional<std::uint8_t> HatFromName(std::string_view name);
// A control as stored in the settings and shown to the player: the pad
// button's name, "joy3" for joystick button 3, "hatleft" for a hat direction.
std::string DeviceControlName(int control);
std::optional<int> DeviceControlFromName(std::string_view name);

struct PointerEvent {
    enum class Type : std::uint8_t { Down, Up, Move };
    Type type = Type::Down;
    Vec2 position;               // reference layout, y up
    int pointerId = -1;          // -1 = mouse
    double time = kNoEventTime;  // device time (see Event times)
};

class Input {
public:
    Input();

    // --- queries for this frame ---
    // While muted (a platform panel such as an advertisement covers the
    // scene) keys, buttons, wheel and text read as nothing; pointer events
    // still reach the UI, where the covering panel takes them.
    bool GetKeyDown(Key key) const { return !muted_ && down_[Index(key)]; }
    bool GetKey(Key key) const { return !muted_ && held_[Index(key)]; }
    bool GetKeyUp(Key key) const { return !muted_ && up_[Index(key)]; }
    bool anyKeyDown() const { return !muted_ && down_.any(); }
    bool anyKey() const { return !muted_ && held_.any(); }
    // The same whether muted or not: for the UI's keyboard focus and the
    // panels that mute the rest.
    bool RawKeyDown(Key key) const { return down_[Index(key)]; }
    bool RawKey(Key key) const { return held_[Index(key)]; }
    void SetMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    // Named buttons: "Left", "Down", "Up", "Right" by default (arrow keys and
    // the gamepad pad). Unknown names read false.
    bool GetButtonDown(std::string_view button) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    // When the key (or the first of the button's keys) went down this frame,
    // and when the last one went up; kNoEventTime when it did not or the device
    // gave no time.
    double KeyDownTime(Key key) const { return downTime_[Index(key)]; }
    double KeyUpTime(Key key) const { return upTime_[Index(key)]; }
    double ButtonDownTime(std::string_view button) const;
    double ButtonUpTime(std::string_view button) const;
    // The time of the pointer event the UI is handing to its objects right now
    // (kNoEventTime outside that), so a button handler can ask when it was hit.
    double handlingEventTime() const { return handlingEventTime_; }
    void SetHandlingEventTime(double time) { handlingEventTime_ = time; }
    // Replaces (or adds) the keys of a named button.
    void SetButtonKeys(std::string_view button, std::vector<Key> keys);

    // Devices (see DeviceKind). `device` -1 asks every device at once: the
    // earliest press, the latest release.
    DeviceKind deviceKind(int device) const;
    bool DeviceDown(int device, int control) const;
    bool DeviceHeld(int device, int control) const;
    bool DeviceUp(int device, int control) const;
    double DeviceDownTime(int device, int control) const;
    double DeviceUpTime(int device, int control) const;
    // The first control of any kind that went down this frame on the device
    // (-1: any), for the mapping screen; -1 when none did.
    int AnyDeviceControlDown(int device = -1) const;
    // The menus' keys: the arrow keys, Return and Escape, or what stands for
    // them on a device: the d-pad (or a hat), A and B.
    bool MenuKeyDown(Key key) const;
    bool RawMenuKeyDown(Key key) const;

    // Wheel movement this frame (y > 0 away from the user).
    Vec2 mouseWheel() const { return muted_ ? Vec2{} : wheel_; }
    // Where the mouse (or the last touch) was last seen.
    Vec2 pointerPosition() const { return pointerPosition_; }
    // Pointer events of this frame in the order they happened (the UI phase
    // dispatches them to UI objects).
    const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
    // Text typed this frame (UTF-8).
    const std::string& inputString() const { return muted_ ? noText_ : text_; }
    // The window lost the focus, or the app went to the background, this frame.
    bool focusLost() const { return focusLost_; }

    // --- fed by backends, tests and scripted players (any time) ---
    void QueueKey(Key key, bool down, double time = kNoEventTime);
    // Presses or releases a named button through its first key (scripted
    // players); unknown names or buttons without keys do nothing.
    void QueueButton(std::string_view button, bool down);
    void QueueWheel(Vec2 delta);
    void QueuePointer(PointerEvent::Type type, Vec2 position, int pointerId = -1, double time = kNoEventTime);
    void QueueText(std::string_view utf8);
    void QueueFocusLost();
    // A device came or went (an unplugged device lets go of what it held).
    // A control of a device not known yet brings the device with it.
    void QueueDeviceAdded(int device, DeviceKind kind);
    void QueueDeviceRemoved(int device);
    void QueueDeviceControl(int device, DeviceKind kind, int control, bool down, double time = kNoEventTime);
    // A joystick's hat now points at `bits` (0 centred; HatDir bits).
    void QueueHat(int device, std::uint8_t bits, double time = kNoEventTime);
    // Every device lets go of all it holds (the window lost the focus).
    void QueueReleaseDevices();

    // Engine: applies the queued events as this frame's input.
    void BeginFrame();
    // Drops queued events and lets every held key go up in the next frame
    // (e.g. the window lost focus).
    void ReleaseAll();

private:
    struct Queued {
        enum class Kind : std::uint8_t {
            Key,
            Wheel,
            Pointer,
            Text,
            FocusLost,
            DeviceAdded,
            DeviceRemoved,
            DeviceControl,
            Hat,
            ReleaseDevices
        };
        Kind kind = Kind::Key;
        Key key = Key::None;
        int device = 0;
        int control = 0;  // or the hat's bits
        DeviceKind deviceKind = DeviceKind::None;
        bool down = false;
        double time = kNoEventTime;
        PointerEvent pointer;
        Vec2 wheel;
        std::string text;
    };
    struct Button {
        std::string name;
        std::vector<Key> keys;
    };
    struct Device {
        DeviceKind kind = DeviceKind::None;
        std::bitset<kDeviceControlCount> held, down, up;
        std::array<double, kDeviceControlCount> downTime{}, upTime{};
    };
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    void ApplyKey(Key key, bool down, double time);
    void ApplyDeviceControl(int device, DeviceKind kind, int control, bool down, double time);
    // The key a device's control also stands for (the d-pad for the pad keys), or None.
    static Key AliasKey(int control);
    bool AliasStillHeld(Key key) const;
    const Device* FindDevice(int device) const;
    bool DeviceState(int device, int control, std::bitset<kDeviceControlCount> Device::*which) const;
    template <class Went, class Pick>
    double DeviceTime(int device, int control, Went went, Pick pick) const;
    const Button* FindButton(std::string_view name) const;
    template <class Went, class At, class Pick>
    double ButtonTime(std::string_view button, Went went, At at, Pick pick) const;

    std::bitset<kKeyCount> held_, down_, up_;
    std::array<double, kKeyCount> downTime_, upTime_;
    double handlingEventTime_ = kNoEventTime;
    Vec2 wheel_;
    Vec2 pointerPosition_;
    std::vector<PointerEvent> pointerEvents_;
    std::string text_;
    std::string noText_;
    bool muted_ = false;
    bool focusLost_ = false;
    std::vector<Queued> queue_;
    std::vector<Button> buttons_;
    std::array<Device, kMaxDevices> devices_{};
};

}  // namespace ac
