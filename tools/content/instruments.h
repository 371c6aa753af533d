#pragma once
// The instruments and drums of the seven styles.

#include "dsp.h"
#include "score.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace ac::gen {

// What a song's instruments work out once and play many times: the samples
// of a note that recurs with the same pitch, length and loudness (the
// instruments without noise or random phases), and the parts of a drum hit
// that neither its noise nor its loudness changes. Played from here, a note
// adds exactly the samples it would have made afresh. One per thread.
class Memo {
public:
    // The samples stored under `key`, made by `make` the first time.
    template <class Make>
    const std::vector<double>& Get(const std::vector<double>& key, Make make) {
        auto it = samples_.find(key);
        if (it == samples_.end()) it = samples_.emplace(key, make()).first;
        return it->second;
    }

private:
    std::map<std::vector<double>, std::vector<double>> samples_;
};

// Adds one note of a part, played in the kit's timbre, to a stereo bus.
void PlayTone(Stereo& bus, int sampleRate, const ToneNote& note, Kit kit, const GroupStyle& style, std::uint32_t seed,
              Memo* memo = nullptr);
// Adds one drum hit.
void PlayDrum(Stereo& bus, int sampleRate, const DrumHit& hit, Kit kit, std::uint32_t seed, Memo* memo = nullptr);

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
    static constexpr std::size_t kCombs = 8, kAllPasses = 4;
    struct Channel {
        std::array<Comb, kCombs> combs;
        std::array<AllPass, kAllPasses> aps;
    };
    void Run(Channel& ch, std::span<const float> x, std::span<float> out, float g) const;
    Channel left_, right_;
    double feedback_, damp_;
};

}  // namespace ac::gen
