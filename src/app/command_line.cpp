#include "app/command_line.h"

#include "scenes/chart_editor_scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ac {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One line per kind of option, so that the table reads as a list.
constexpr OptionSpec Flag(std::string_view name, std::string_view help) {
    return OptionSpec{name, OptionType::Flag, "", help, 0, 0, ""};
}
constexpr OptionSpec Int(std::string_view name, std::string_view valueName, std::string_view help, double min,
                         double max) {
    return OptionSpec{name, OptionType::Int, valueName, help, min, max, ""};
}
constexpr OptionSpec Seconds(std::string_view name, std::string_view valueName, std::string_view help, double min,
                             double max) {
    return OptionSpec{name, OptionType::Seconds, valueName, help, min, max, ""};
}
constexpr OptionSpec Text(std::string_view name, std::string_view valueName, std::string_view help) {
    return OptionSpec{name, OptionType::Text, valueName, help, 0, 0, ""};
}
constexpr OptionSpec Path(std::string_view name, std::string_view valueName, std::string_view help) {
    return OptionSpec{name, OptionType::Path, valueName, help, 0, 0, ""};
}
constexpr OptionSpec Number(std::string_view name, std::string_view valueName, std::string_view help, double min,
                            double max) {
    return OptionSpec{name, OptionType::Number, valueName, help, min, max, ""};
}
constexpr OptionSpec Choice(std::string_view name, std::string_view valueName, std::string_view help,
                            std::string_view choices) {
    return OptionSpec{name, OptionType::Choice, valueName, help, 0, 0, choices};
}

// The one list of options. The app's own come first; the rest are read by
// scenes and backends through engine.options().
constexpr OptionSpec kOptionTable[] = {
    Flag("help", "print this and exit"),
    Flag("headless", "run without window or sound device (deterministic frames)"),
    Int("fps", "N", "headless frames per second (default 120)", 1, 10000),
    // Ten years of seconds still count frames exactly in 64 bits at 10000 fps.
    Seconds("seconds", "S", "stop after S seconds (simulated time when headless); inf: until quit", 0, 3.2e8),
    Text("scene", "NAME", "start in scene NAME"),
    Flag("editor", "start in the chart editor (--scene ChartEditor)"),
    Path("input", "FILE", "replay timed key and pointer events"),
    Path("audio-out", "FILE", "headless: write the mix to FILE as WAV (otherwise nothing is mixed)"),
    Flag("report", "print one JSON line with the run's figures at exit"),
    Path("data", "DIR", "the player's data folder (default $XDG_DATA_HOME/arrowclash or ~/.local/share/arrowclash)"),
    Path("assets", "DIR", "the shipped assets folder (default: next to the binary)"),
    Int("seed", "N", "seed of the game's random numbers", 0, 1.8446744073709552e19),
    // Read by scenes and backends. --song: the indices the song list can store (items 1 to 30).
    Int("song", "N", "store song index N (0 to 29) before the first scene, as the song list does", 0, 29),
    Int("players", "N", "store 1 or 2 players before the first scene, as free play's choice does", 1, 2),
    Flag("autoplay", "a scripted perfect player plays the right side"),
    Flag("autoplay-touch", "the same player, with a finger per lane on the touch lane buttons"),
    Path("screenshot", "FILE.png", "in a window: save the last frame drawn at exit"),
    Flag("no-vsync", "in a window: pace frames by sleeping even with vsync"),
    Int("audio-buffer", "FRAMES",
        "in a window: the sound device's buffer (default: stored AudioBufferFrames, else 512)", 64, 8192),
    Int("sprites", "N", "Showcase scene: extra sprites", 0, 100000),
    Int("lines", "N", "Showcase scene: extra line strips", 0, 100000),
    Int("particles", "N", "Showcase scene: extra particle emitters", 0, 100000),
    Choice("ads", "MODE",
           "advertisements: normal (default), test (complete at once), off (none), fail (every load and show fails)",
           "normal|test|off|fail"),
    Number("ad-load-seconds", "S", "ad service: from a load request to loaded (default 0.5)", 0, 3600),
    Number("ad-interstitial-seconds", "S", "ad service: countdown before an interstitial can close (default 5)", 0,
           3600),
    Number("ad-rewarded-seconds", "S", "ad service: length of a rewarded advertisement (default 8)", 0, 3600),
};

const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& spec : kOptionTable) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

template <class T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string NumberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

std::string Range(const OptionSpec& spec) { return NumberText(spec.min) + " to " + NumberText(spec.max); }

bool IsChoice(const OptionSpec& spec, std::string_view value) {
    std::string_view rest = spec.choices;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        if (rest.substr(0, bar) == value) return true;
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return false;
}

// Empty when `value` is one the option takes, else what it takes.
std::string Check(const OptionSpec& spec, const std::string& value) {
    const std::string name = "--" + std::string(spec.name);
    switch (spec.type) {
        case OptionType::Flag:
            if (value.empty() || value == "1" || value == "0" || value == "true" || value == "false" ||
                value == "yes" || value == "no" || value == "on" || value == "off") {
                return {};
            }
            return name + " is a flag and takes no value";
        case OptionType::Int: {
            if (value.empty()) return name + " takes a whole number from " + Range(spec);
            if (value.front() == '-') {
                long long v = 0;
                if (ParseNumber(value, v) && static_cast<double>(v) >= spec.min) return {};
            } else {
                unsigned long long v = 0;
                if (ParseNumber(value, v) && static_cast<double>(v) <= spec.max && static_cast<double>(v) >= spec.min) {
                    return {};
                }
            }
            return name + " takes a whole number from " + Range(spec);
        }
        case OptionType::Number: {
            double v = 0;
            if (ParseNumber(value, v) && std::isfinite(v) && v >= spec.min && v <= spec.max) return {};
            return name + " takes a number from " + Range(spec);
        }
        case OptionType::Seconds: {
            double v = 0;
            if (value == "inf" || (ParseNumber(value, v) && std::isfinite(v) && v >= spec.min && v <= spec.max))
                return {};
            return name + " takes a number of seconds from " + Range(spec) + ", or inf";
        }
        case OptionType::Text:
        case OptionType::Path:
            if (!value.empty()) return {};
            return name + " needs a non-empty " + (spec.type == OptionType::Path ? "path" : "value");
        case OptionType::Choice:
            if (IsChoice(spec, value)) return {};
            return name + " takes one of " + std::string(spec.choices);
    }
    return name + ": unknown option type";
}

bool FlagOn(const std::string& value) { return !(value == "0" || value == "false" || value == "no" || value == "off"); }

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptionTable; }

std::string Usage() {
    std::string text = "usage: arrowclash [options]\n";
    for (const OptionSpec& spec : kOptionTable) {
        std::string left = "  --" + std::string(spec.name);
        if (!spec.valueName.empty()) left += " " + std::string(spec.valueName);
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        text += left + std::string(spec.help) + "\n";
    }
    return text;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            cl.help = true;
            continue;
        }
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            error = "unexpected argument \"" + arg + "\"";
            return std::nullopt;
        }
        std::string key = arg.substr(2);
        std::optional<std::string> value;
        if (const auto eq = key.find('='); eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.resize(eq);
        }
        const OptionSpec* spec = FindOption(key);
        if (spec == nullptr) {
            error = "unknown option \"--" + key + "\" (--help lists them)";
            return std::nullopt;
        }
        if (spec->type == OptionType::Flag) {
            value = value.value_or("");
        } else if (!value) {
            // A following word is the value, unless it is the next option. A
            // negative number is a value ("--song -1" is then refused by range).
            const bool next = i + 1 < args.size() && (args[i + 1].compare(0, 2, "--") != 0);
            if (!next) {
                error = "--" + key + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (std::string why = Check(*spec, *value); !why.empty()) {
            error = why + " (got \"" + *value + "\")";
            return std::nullopt;
        }
        const std::string& v = *value;
        if (key == "help") {
            cl.help = FlagOn(v);
        } else if (key == "headless") {
            cl.headless = FlagOn(v);
        } else if (key == "report") {
            cl.report = FlagOn(v);
        } else if (key == "fps") {
            ParseNumber(v, cl.fps);
        } else if (key == "seconds") {
            double s = kInf;
            if (v != "inf") ParseNumber(v, s);
            cl.seconds = s;
        } else if (key == "scene") {
            cl.scene = v;
        } else if (key == "editor") {
            if (FlagOn(v)) cl.scene = std::string(kChartEditorSceneName);
        } else if (key == "input") {
            cl.inputScript = v;
        } else if (key == "audio-out") {
            cl.audioOut = v;
        } else if (key == "data") {
            cl.dataFolder = v;
        } else if (key == "assets") {
            cl.assetsFolder = v;
        } else if (key == "seed") {
            std::uint64_t seed = 0;
            ParseNumber(v, seed);
            cl.seed = seed;
        } else {
            cl.options.Set(key, v);
        }
    }
    return cl;
}

}  // namespace ac
