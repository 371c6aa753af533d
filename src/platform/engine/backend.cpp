/*
 * Supplies the default data and assets folders for backends that do not override them.
 */
#include "platform/engine/backend.h"

#include <system_error>

#include "platform/files/paths.h"

namespace ac {

std::filesystem::path Backend::DataFolder() const { return DefaultDataFolder(); }

std::filesystem::path Backend::AssetsFolder() const {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Failures of either query give an empty path instead of an exception.
    if (ec) return {};
    auto beside = exe.parent_path() / "assets";
    if (!std::filesystem::is_directory(beside, ec)) return {};
    return beside;
}

}  // namespace ac
