#pragma once
// The game's images, drawn by code into PNG files.

#include <filesystem>
#include <functional>
#include <vector>

namespace ac::gen {

// One job per group of images; each writes its own files.
std::vector<std::function<void()>> ArtJobs(const std::filesystem::path& assets, const std::filesystem::path& fonts);

}  // namespace ac::gen
