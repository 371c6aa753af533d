/*
 * Finds the per-user data folder from the environment and creates it when needed.
 * DefaultDataFolder returns its path even if creation failed, so callers learn of that only
 * through the log.
 */
#include "platform/files/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/files/log.h"

namespace ac {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    // With HOME unset or empty, the user database is asked, then the working directory serves.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
    std::filesystem::path base;
    // Relative values are invalid for XDG variables and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        base = HomeFolder() / ".local" / "share";
    }
    std::filesystem::path folder = base / "arrowclash";
    EnsureFolder(folder);
    return folder;
}

bool EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    // The folder's presence decides, even if creation reported an error, as when another process
    // made it meanwhile. A separate code keeps the creation error for the log line.
    std::error_code checkEc;
    if (std::filesystem::is_directory(folder, checkEc)) return true;
    LogLine("Cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : std::string()));
    return false;
}

}  // namespace ac
