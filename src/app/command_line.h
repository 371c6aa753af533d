#pragma once

// The game's command line. Every option the app or a scene reads is declared
// once, with its type and range, in the table kOptionTable (command_line.cpp);
// an option that is not in the table, or a value outside its range, is an
// error. The app's own options fill the fields below; every other declared
// option goes to the scenes through engine.options(), already checked.
//
// Adding an option: one line in kOptionTable, e.g.
//   Int("audio-buffer", "FRAMES", "audio device buffer in frames", 64, 8192),
//   Choice("ads", "MODE", "ad service mode", "test|live|off"),
//   Flag("editor", "start in the chart editor"),
// then read it where it is needed: engine.options().GetInt("audio-buffer").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/options.h"

namespace ac {

enum class OptionType {
    Flag,     // no value ("--autoplay"); "--autoplay=0/false/no/off" turns it off
    Int,      // whole number in [min, max]
    Number,   // finite number in [min, max]
    Seconds,  // number of seconds in [min, max], or "inf" for no limit
    Text,     // any non-empty text
    Path,     // a non-empty path
    Choice,   // one of the words of `choices`, separated by '|'
};

struct OptionSpec {
    std::string_view name;  // without the leading "--"
    OptionType type;
    std::string_view valueName;  // shown in the usage ("N", "DIR"); empty for flags
    std::string_view help;
    double min = 0;
    double max = 0;
    std::string_view choices;
};

// Every option the game takes.
std::span<const OptionSpec> OptionTable();

struct CommandLine {
    bool headless = false;
    int fps = 120;                     // headless frame rate
    std::optional<double> seconds;     // stop after this much (simulated) time; infinity: until quit
    std::optional<std::string> scene;  // first scene instead of the default
    std::optional<std::filesystem::path> inputScript;
    std::optional<std::filesystem::path> audioOut;  // headless: the mix as a WAV file
    bool report = false;
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> assetsFolder;
    std::optional<std::uint64_t> seed;
    bool help = false;
    Options options;  // the declared options that are not the app's own, as given
};

// Nothing for a malformed command line; `error` then says why in one line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The usage text, made from the table.
std::string Usage();

}  // namespace ac
