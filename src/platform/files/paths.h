#pragma once

#include <filesystem>

namespace ac {

// The player's data folder: $XDG_DATA_HOME/arrowclash when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/arrowclash (HOME from the password
// database when unset). Created when missing; if that fails the path is
// returned anyway (the store and log then fall back and say so).
std::filesystem::path DefaultDataFolder();

// Creates `folder` and its parents when missing. True when it exists as a
// folder afterwards; logs a line on failure.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace ac
