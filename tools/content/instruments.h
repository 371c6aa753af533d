#pragma once
// The instruments and drums of the seven styles.

#include "dsp.h"
#include "score.h"

#include <cstdint>

namespace ac::gen {

// Adds one note of a part, played in the kit's timbre, to a stereo bus.
void PlayTone(Stereo& bus, int sampleRate, const ToneNote& note, Kit kit, const GroupStyle& style, std::uint32_t seed);
// Adds one drum hit.
void PlayDrum(Stereo& bus, int sampleRate, const DrumHit& hit, Kit kit, std::uint32_t seed);

// A plain stereo reverb (parallel combs into series all-passes).
class Reverb {
public:
    Reverb(int sampleRate, double size, double damping);
    void Process(const Stereo& in, Stereo& out, double wet);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t pos = 0;
    };
    std::vector<Comb> combsL_, combsR_;
    std::vector<AllPass> apsL_, apsR_;
    double feedback_, damp_;
};

}  // namespace ac::gen
