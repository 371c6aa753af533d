// What the singing voice costs the content generator: saying every lyric
// syllable in both sources once (the synthesiser's part, serial), then
// singing each sung song's vocal clip (cutting, pitching and timing every
// syllable onto its notes). Prints wall and CPU seconds; asserts nothing.
// Run it pinned (taskset -c 0) for the cost on one core.

#include <time.h>

#include <chrono>
#include <cstdio>

#include "timing.h"

#include "catalogue.h"
#include "compose.h"
#include "lyrics.h"
#include "render.h"
#include "speech.h"

namespace {

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
    using namespace ac;
    const double wall0 = WallSeconds(), cpu0 = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const std::vector<std::string> syllables = gen::AllSyllables();
    gen::SyllableRecording(syllables.front(), gen::SourceVoice::Low);  // says them all
    const double wall1 = WallSeconds(), cpu1 = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::printf("syllables said: %zu in 2 sources, %.2f s wall, %.2f s CPU\n", syllables.size(), wall1 - wall0,
                cpu1 - cpu0);

    double totalWall = 0, totalCpu = 0, totalSung = 0;
    for (const gen::SongPlan& plan : gen::SongCatalogue()) {
        if (!plan.vocalClip) continue;
        const gen::Score score = gen::Compose(plan);
        const double w0 = WallSeconds(), c0 = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const std::vector<float> vox = gen::RenderVocals(score);
        const double w1 = WallSeconds(), c1 = bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        double sung = 0;
        for (const gen::SungNote& n : score.melody) sung += n.length;
        std::printf("song %2d %-12s: %zu notes, %.1f s sung, vocal clip in %.3f s wall, %.3f s CPU\n", plan.index,
                    plan.folder.c_str(), score.melody.size(), sung, w1 - w0, c1 - c0);
        totalWall += w1 - w0;
        totalCpu += c1 - c0;
        totalSung += sung;
    }
    std::printf("all sung songs: %.1f s sung, vocal clips in %.2f s wall, %.2f s CPU\n", totalSung, totalWall,
                totalCpu);
    return 0;
}
