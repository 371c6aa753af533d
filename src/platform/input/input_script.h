#pragma once

// Scripted input for headless runs: one timed event per line.
//
//   # comments and blank lines are ignored; times are seconds of simulated
//   # time, the event is delivered in the first frame at or after it
//   # ('#' after a space also starts a comment at the end of a line; times
//   # and numbers must be finite)
//   0.50 down Left            key goes down (key names: input.h KeyFromName)
//   0.75 up Left              key goes up
//   1.00 press Return         down, and up again one frame later
//   1.20 pointer_down 640 360 mouse (reference layout, y up); optional pointer id
//   1.25 pointer_up 640 360
//   1.30 pointer_move 700 360
//   1.40 click 640 360        pointer down, and up one frame later
//   1.45 tap pressStart       click at the centre of the UI object of that name
//                             (optional pointer id); also press_on NAME and
//                             release_on NAME for the down and the up alone.
//                             The name is looked up when the event is due; a
//                             name not on screen then is a script error
//   2.00 wheel 1              wheel moved by 1 (y); "wheel DX DY" for both
//   2.50 text hello world     typed text (the rest of the line)
//   3.00 focus_lost           the window loses the focus (the app goes to the background)
//   5.00 stall 2              the next frame lasts 2 s (a stalled process);
//                             in a window the main thread sleeps that long
//   6.00 pad_down 0 dpleft    game controller 0's button goes down (SDL's
//                             names: a, b, x, y, back, start, dpup, dpdown,
//                             dpleft, dpright, leftshoulder, ...)
//   6.10 pad_up 0 dpleft      and up
//   6.20 joy_down 1 3         plain joystick 1's button 3 goes down
//   6.30 joy_up 1 3
//   6.40 hat 1 left           joystick 1's hat points left (left, down, up,
//                             right, or centered)
//                             A device that is not there yet appears as
//                             device N with its first event.
//   9.00 quit                 ask the engine to quit
// Events keep their order when several fall in one frame.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace ac {

struct ScriptedEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        KeyPress,
        PointerDown,
        PointerUp,
        PointerMove,
        Click,
        Wheel,
        Text,
        Stall,
        Quit,
        TapOn,
        PressOn,
        ReleaseOn,
        FocusLost,
        PadDown,
        PadUp,
        JoyDown,
        JoyUp,
        Hat
    };
    double time = 0.0;
    Kind kind = Kind::KeyDown;
    Key key = Key::None;
    Vec2 position;  // pointer position, or wheel delta
    int pointerId = -1;
    std::string text;      // typed text, or the UI object's name of tap, press_on, release_on
    double seconds = 0.0;  // stall length
    int device = 0;        // pad_*, joy_*, hat: the device's index
    int control = 0;       // its control (input.h device codes), or the hat's bits

    bool namesDevice() const {
        return kind == Kind::PadDown || kind == Kind::PadUp || kind == Kind::JoyDown || kind == Kind::JoyUp ||
               kind == Kind::Hat;
    }

    bool namesTarget() const { return kind == Kind::TapOn || kind == Kind::PressOn || kind == Kind::ReleaseOn; }
    std::string_view verb() const;
};

struct InputScript {
    std::vector<ScriptedEvent> events;  // sorted by time, stable
};

// Nothing on a malformed line; `error` then says which line and why.
// LoadInputScript also refuses a file larger than kMaxInputScriptBytes.
inline constexpr std::size_t kMaxInputScriptBytes = std::size_t(64) << 20;
std::optional<InputScript> ParseInputScript(std::string_view text, std::string* error = nullptr);
std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace ac
