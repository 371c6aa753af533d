#include "app/command_line.h"

#include <charconv>

#include "platform/ad_service.h"

namespace ac {

const char* const kUsage =
    "usage: arrowclash [options]\n"
    "  --headless        run without window or sound device (deterministic frames)\n"
    "  --fps N           headless frames per second (default 120)\n"
    "  --seconds S       stop after S seconds (simulated time when headless)\n"
    "  --scene NAME      start in scene NAME\n"
    "  --input FILE      replay timed key and pointer events\n"
    "  --report          print one JSON line with the run's figures at exit\n"
    "  --data DIR        the player's data folder (default $XDG_DATA_HOME/arrowclash\n"
    "                    or ~/.local/share/arrowclash)\n"
    "  --assets DIR      the shipped assets folder (default: next to the binary)\n"
    "  --seed N          seed of the game's random numbers\n"
    "  --ads MODE        advertisements: normal (default), test (complete at once),\n"
    "                    off (none), fail (every load and show fails, logged)\n"
    "  --KEY VALUE, --FLAG   passed on to the scenes (e.g. --song 3, --autoplay)\n";

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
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
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) return args[++i];
      return std::nullopt;
    };
    const auto need = [&](std::string& out) {
      auto v = takeValue();
      if (!v) {
        error = "--" + key + " needs a value";
        return false;
      }
      out = *v;
      return true;
    };

    std::string v;
    if (key == "headless") {
      cl.headless = true;
    } else if (key == "report") {
      cl.report = true;
    } else if (key == "fps") {
      if (!need(v)) return std::nullopt;
      if (!ParseNumber(v, cl.fps) || cl.fps < 1 || cl.fps > 10000) {
        error = "--fps takes a whole number from 1 to 10000";
        return std::nullopt;
      }
    } else if (key == "seconds") {
      if (!need(v)) return std::nullopt;
      double s = 0;
      if (!ParseNumber(v, s) || !(s >= 0)) {
        error = "--seconds takes a number of seconds";
        return std::nullopt;
      }
      cl.seconds = s;
    } else if (key == "scene") {
      if (!need(v)) return std::nullopt;
      cl.scene = v;
    } else if (key == "input") {
      if (!need(v)) return std::nullopt;
      cl.inputScript = v;
    } else if (key == "data") {
      if (!need(v)) return std::nullopt;
      cl.dataFolder = v;
    } else if (key == "assets") {
      if (!need(v)) return std::nullopt;
      cl.assetsFolder = v;
    } else if (key == "seed") {
      if (!need(v)) return std::nullopt;
      std::uint64_t seed = 0;
      if (!ParseNumber(v, seed)) {
        error = "--seed takes a whole number";
        return std::nullopt;
      }
      cl.seed = seed;
    } else if (key == "ads") {
      if (!need(v)) return std::nullopt;
      if (!AdModeFromName(v)) {
        error = "--ads takes normal, test, off or fail";
        return std::nullopt;
      }
      cl.options.Set(key, v);
    } else {
      cl.options.Set(key, takeValue().value_or(""));
    }
  }
  return cl;
}

}  // namespace ac
