#include "art.h"

#include "art_style.h"

namespace ac::gen {

std::vector<std::function<void()>> ArtJobs(const std::filesystem::path& assets, const std::filesystem::path& fonts) {
    std::vector<std::function<void()>> jobs;
    // The big ones first, so the pool finishes evenly.
    for (int s = 0; s < kStageJobs; ++s) jobs.push_back([assets, s] { WriteStageArt(assets, s); });
    for (int c = 0; c < kCharacterCount; ++c) jobs.push_back([assets, c] { WriteCharacterArt(assets, c); });
    jobs.push_back([assets] { WriteNoteArt(assets); });
    jobs.push_back([assets, fonts] { WriteUiArt(assets, fonts); });
    return jobs;
}

}  // namespace ac::gen
