/*
 * Turns the text of an input script into events sorted by time. The text is cut into lines,
 * comments are stripped, and ParseLine reads a time, looks up the verb in a table and lets the
 * kind decide which words may follow. The helpers share one string_view that shrinks from the
 * front as words are taken, so the order of the reads is the grammar. The first bad line ends the
 * parse with its number and a reason, and no partial script is returned. Loading from a file puts
 * a size-capped read in front of the same parser.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <type_traits>

namespace ac {

namespace {

// Carriage returns count as blanks, so a script saved with Windows line ends parses the same:
// "quit\r" becomes "quit".
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the next space-separated word.
std::string_view NextWord(std::string_view& rest) {
    // Trimming first lets words stand apart by several blanks. When nothing is left the word comes
    // back empty, which callers take as "no more words".
    rest = Trim(rest);
    const auto end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return word;
}

// Also refuses NaN and infinities: a NaN time would sort nowhere and hold
// back every later event, an infinite one never comes.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
    if (word.empty()) return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(out)) return false;
    }
    // The whole word must be used up: "12x", or "3.5" where an int is wanted, stops early and is
    // refused. A number out of the type's range fails through ec.
    return ec == std::errc() && end == word.data() + word.size();
}

// The line without a trailing comment: '#' at the start or after a space or
// tab starts one (so "text C#" keeps its '#').
std::string_view WithoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

bool ParsePoint(std::string_view& rest, ScriptedEvent& e, std::string& why) {
    float x = 0, y = 0;
    // The || runs left to right, so X is taken from the line before Y.
    if (!ParseNumber(NextWord(rest), x) || !ParseNumber(NextWord(rest), y)) {
        why = "expected X Y";
        return false;
    }
    e.position = {x, y};
    // The id is optional. Without it pointerId keeps its default of -1, the mouse.
    const std::string_view id = NextWord(rest);
    if (!id.empty() && !ParseNumber(id, e.pointerId)) {
        why = "bad pointer id";
        return false;
    }
    return true;
}

// "N BUTTON" (pad_*), "N K" (joy_*) or "N DIR" (hat).
bool ParseDeviceControl(std::string_view& rest, ScriptedEvent& e, std::string& why) {
    using K = ScriptedEvent::Kind;
    if (!ParseNumber(NextWord(rest), e.device) || e.device < 0 || e.device >= kMaxDevices) {
        why = "expected a device index from 0 to " + std::to_string(kMaxDevices - 1);
        return false;
    }
    const std::string_view word = NextWord(rest);
    if (e.kind == K::PadDown || e.kind == K::PadUp) {
        const auto button = PadButtonFromName(word);
        if (!button) {
            why = "unknown controller button \"" + std::string(word) + "\"";
            return false;
        }
        e.control = *button;
    } else if (e.kind == K::Hat) {
        const auto bits = HatFromName(word);
        if (!bits) {
            why = "expected a hat direction (left, down, up, right, centered)";
            return false;
        }
        // For a hat, control holds direction bits and not a control code: "left" is 8, "centered"
        // is 0.
        e.control = *bits;
    } else {
        int k = -1;
        if (!ParseNumber(word, k) || k < 0 || k >= kJoyButtonCount) {
            why = "expected a joystick button from 0 to " + std::to_string(kJoyButtonCount - 1);
            return false;
        }
        // Stored as a device control code, not the bare number: button 3 becomes 32 + 3 = 35,
        // clear of the controller button codes below 32.
        e.control = JoyButtonControl(k);
    }
    return true;
}

// Succeeds when the entire line is understood. On failure `why` holds the reason and `e` may be
// half filled, so the caller must drop it.
bool ParseLine(std::string_view line, ScriptedEvent& e, std::string& why) {
    std::string_view rest = line;
    if (!ParseNumber(NextWord(rest), e.time) || e.time < 0) {
        why = "expected a time in seconds (a finite number, 0 or more)";
        return false;
    }
    const std::string_view verb = NextWord(rest);
    using K = ScriptedEvent::Kind;
    struct Verb {
        std::string_view name;
        K kind;
    };
    // Verbs match exactly, case included. A new verb needs a row here and a case in the switch
    // below; one that names a device must also be listed in namesDevice().
    static constexpr Verb kVerbs[] = {
        {"down", K::KeyDown},
        {"up", K::KeyUp},
        {"press", K::KeyPress},
        {"pointer_down", K::PointerDown},
        {"pointer_up", K::PointerUp},
        {"pointer_move", K::PointerMove},
        {"click", K::Click},
        {"wheel", K::Wheel},
        {"text", K::Text},
        {"stall", K::Stall},
        {"quit", K::Quit},
        {"tap", K::TapOn},
        {"press_on", K::PressOn},
        {"release_on", K::ReleaseOn},
        {"focus_lost", K::FocusLost},
        {"pad_down", K::PadDown},
        {"pad_up", K::PadUp},
        {"joy_down", K::JoyDown},
        {"joy_up", K::JoyUp},
        {"hat", K::Hat},
    };
    const auto it = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return v.name == verb; });
    if (it == std::end(kVerbs)) {
        why = "unknown event \"" + std::string(verb) + "\"";
        return false;
    }
    e.kind = it->kind;
    switch (e.kind) {
        case K::KeyDown:
        case K::KeyUp:
        case K::KeyPress: {
            const std::string_view name = NextWord(rest);
            const auto key = KeyFromName(name);
            if (!key) {
                why = "unknown key \"" + std::string(name) + "\"";
                return false;
            }
            e.key = *key;
            break;
        }
        case K::PointerDown:
        case K::PointerUp:
        case K::PointerMove:
        case K::Click:
            if (!ParsePoint(rest, e, why)) return false;
            break;
        case K::Wheel: {
            float a = 0, b = 0;
            if (!ParseNumber(NextWord(rest), a)) {
                why = "expected a wheel amount";
                return false;
            }
            // One number is the vertical amount, two are x then y: "wheel 1" gives {0, 1} and
            // "wheel 2 1" gives {2, 1}.
            const std::string_view second = NextWord(rest);
            if (second.empty()) {
                e.position = {0, a};
            } else if (ParseNumber(second, b)) {
                e.position = {a, b};
            } else {
                why = "bad wheel amount";
                return false;
            }
            break;
        }
        case K::Text:
            // Blanks inside the text are kept, those around it are lost. Emptying `rest`
            // afterwards keeps the check for leftover words from refusing the line.
            e.text = std::string(Trim(rest));
            rest = {};
            break;
        case K::Stall:
            if (!ParseNumber(NextWord(rest), e.seconds) || !(e.seconds >= 0.0) || e.seconds > 3600.0) {
                why = "expected a stall of 0 to 3600 seconds";
                return false;
            }
            break;
        // These take no words here: focus_lost and quit have none, and the device kinds are read
        // after the switch by ParseDeviceControl.
        case K::FocusLost:
        case K::Quit:
        case K::PadDown:
        case K::PadUp:
        case K::JoyDown:
        case K::JoyUp:
        case K::Hat: break;
        case K::TapOn:
        case K::PressOn:
        case K::ReleaseOn: {
            // The object's name is a single word, because a second word is read as the pointer id.
            e.text = std::string(NextWord(rest));
            if (e.text.empty()) {
                why = "expected the name of a UI object";
                return false;
            }
            const std::string_view id = NextWord(rest);
            if (!id.empty() && !ParseNumber(id, e.pointerId)) {
                why = "bad pointer id";
                return false;
            }
            break;
        }
    }
    if (e.namesDevice() && !ParseDeviceControl(rest, e, why)) return false;
    // Leftover words are an error, so "down Left Right" is refused instead of quietly dropping
    // "Right".
    if (!Trim(rest).empty()) {
        why = "unexpected \"" + std::string(Trim(rest)) + "\"";
        return false;
    }
    return true;
}

}  // namespace

// Gives the script's own word for the kinds that namesTarget() covers; all others share "event".
std::string_view ScriptedEvent::verb() const {
    switch (kind) {
        case Kind::TapOn: return "tap";
        case Kind::PressOn: return "press_on";
        case Kind::ReleaseOn: return "release_on";
        default: return "event";
    }
}

std::optional<InputScript> ParseInputScript(std::string_view text, std::string* error) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Blank and comment lines are counted too, so the number in an error matches the one an
        // editor shows.
        ++lineNumber;
        const std::string_view line = Trim(WithoutComment(raw));
        if (line.empty()) continue;
        ScriptedEvent e;
        std::string why;
        if (!ParseLine(line, e, why)) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        }
        script.events.push_back(std::move(e));
    }
    // Lines may be written in any order. Stability keeps equal times in written order, so a down
    // and an up both at 0.50 stay down first. ParseNumber's refusal of NaN is what makes this
    // comparison a valid ordering.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string* error) {
    // Read in pieces up to the cap: the file may be a pipe or a device
    // (/dev/zero never ends) whose size says nothing.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string text;
    char block[64 * 1024];
    // The last, short block sets the fail state although it holds data, so gcount decides whether
    // there is still something to append.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        // Checked before appending, so `text` never grows past the cap; a file of exactly the cap
        // still loads.
        if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxInputScriptBytes) {
            if (error) *error = file.string() + " is larger than " + std::to_string(kMaxInputScriptBytes >> 20) + " MB";
            return std::nullopt;
        }
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so this catches real read errors alone.
    if (in.bad()) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    return ParseInputScript(text, error);
}

}  // namespace ac
