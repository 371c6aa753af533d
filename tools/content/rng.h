#pragma once
// A small deterministic random source. The standard distributions are not
// specified bit for bit, so the generator draws everything from this one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ac::gen {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // [lo, hi] inclusive
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool Chance(double p) { return Uniform() < p; }
    // Index drawn with the given (non-negative) weights.
    std::size_t Weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = Uniform() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }
    // A child stream, so that adding draws to one part of a song leaves the others unchanged.
    Rng Fork(std::uint64_t salt) { return Rng(Next() ^ (salt * 0xD6E8FEB86659FD93ull)); }

private:
    std::uint64_t state_;
};

// Deterministic white noise in [-1, 1).
struct Noise {
    std::uint32_t s = 0x12345678u;
    explicit Noise(std::uint32_t seed = 0x12345678u) : s(seed ? seed : 1u) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

}  // namespace ac::gen
