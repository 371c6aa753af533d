#include "art.h"

namespace ac::gen {

std::vector<std::function<void()>> ArtJobs(const std::filesystem::path&, const std::filesystem::path&) { return {}; }

}  // namespace ac::gen
