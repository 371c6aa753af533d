#pragma once
// Replacing a file so that readers see either the old or the new content,
// never a half-written one: write a temporary file beside it, flush it to
// disk, then rename it over the target.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace ac {

// Nothing on success, else a one-line reason. The target's folder must exist.
// On failure the target is untouched and the temporary file removed.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::uint8_t> bytes);

}  // namespace ac
