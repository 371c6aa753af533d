#pragma once

// The game's command line. Options the app knows are parsed here; every other
// "--key value", "--key=value" or "--flag" goes to the scenes through
// engine.options().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/options.h"

namespace ac {

struct CommandLine {
  bool headless = false;
  int fps = 120;                        // headless frame rate
  std::optional<double> seconds;        // stop after this much (simulated) time
  std::optional<std::string> scene;     // first scene instead of the default
  std::optional<std::filesystem::path> inputScript;
  std::optional<std::filesystem::path> audioOut;  // headless: the mix as a WAV file
  bool report = false;
  std::optional<std::filesystem::path> dataFolder;
  std::optional<std::filesystem::path> assetsFolder;
  std::optional<std::uint64_t> seed;
  bool help = false;
  Options options;
};

// Nothing for a malformed command line; `error` says why.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace ac
