#pragma once
// Shared loading for the content tests: the shipped assets, decoded once per
// test binary, and the scores re-derived from the catalogue's seeds.

#include "catalogue.h"
#include "compose.h"
#include "core/chart.h"
#include "core/chart_file.h"
#include "core/content_paths.h"
#include "platform/audio/audio_clip.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ac::testing {

inline std::filesystem::path AssetsDir() { return ARROWCLASH_ASSETS_DIR; }

inline std::optional<Chart> LoadShippedChart(const std::string& path) {
    std::ifstream f(AssetsDir() / (path + ".bytes"), std::ios::binary);
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return ReadChartFile(bytes);
}

inline std::shared_ptr<AudioClip> LoadShippedClip(const std::string& path) {
    auto file = AssetsDir() / (path + ".ogg");
    if (!std::filesystem::exists(file)) return nullptr;
    return AudioClip::FromFile(file, path);
}

// Mono samples of a clip (channels averaged).
inline std::vector<float> MonoSamples(AudioClip& clip) {
    auto data = clip.data();
    const int ch = clip.channels();
    std::vector<float> out(static_cast<std::size_t>(clip.samples()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        float s = 0;
        for (int c = 0; c < ch; ++c) s += data[i * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
        out[i] = s / static_cast<float>(ch);
    }
    return out;
}

// Mean square of samples [t0, t1) seconds.
inline double Energy(const std::vector<float>& s, int rate, double t0, double t1) {
    long a = std::max(0L, static_cast<long>(t0 * rate)),
         b = std::min(static_cast<long>(s.size()), static_cast<long>(t1 * rate));
    if (b <= a) return 0.0;
    double sum = 0;
    for (long i = a; i < b; ++i)
        sum += static_cast<double>(s[static_cast<std::size_t>(i)]) * s[static_cast<std::size_t>(i)];
    return sum / static_cast<double>(b - a);
}

inline const std::vector<gen::Score>& Scores() {
    static const std::vector<gen::Score> scores = [] {
        std::vector<gen::Score> v;
        for (const auto& plan : gen::SongCatalogue()) v.push_back(gen::Compose(plan));
        return v;
    }();
    return scores;
}

}  // namespace ac::testing
