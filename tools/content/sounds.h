#pragma once
// The short sounds: the two count-in sets and the pause menu's sounds.

#include <filesystem>

namespace ac::gen {

void WriteSounds(const std::filesystem::path& assets);

}  // namespace ac::gen
