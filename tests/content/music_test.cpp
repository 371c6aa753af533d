// The music's variety and its sound: the songs take at least four forms, a
// section's repeats are not copies, and the mixes are bright and wide.

#include "content_fixture.h"

#include "dsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace ac::testing {
namespace {

// A section plan as a string: one letter per section, with its bars and key.
std::string FormOf(const gen::Score& s) {
    std::string out;
    for (const auto& sec : s.sections)
        out += std::string(1, "IVCBO"[static_cast<int>(sec.kind)]) + std::to_string(sec.bars) +
               (sec.transpose ? "+" + std::to_string(sec.transpose) : "") + " ";
    return out;
}

TEST(ContentMusic, SongsTakeAtLeastFourFormsWithAKeyChange) {
    std::set<std::string> shapes;  // the order of the sung sections and breaks
    int keyChanges = 0;
    for (const auto& s : Scores()) {
        std::string shape;
        for (const auto& sec : s.sections) shape += "IVCBO"[static_cast<int>(sec.kind)];
        shapes.insert(shape.substr(0, 6));
        bool changes = false;
        for (const auto& sec : s.sections) changes = changes || sec.transpose != 0;
        keyChanges += changes;
        std::printf("song %2d: %s\n", s.plan.index, FormOf(s).c_str());
    }
    EXPECT_GE(shapes.size(), 4u);
    EXPECT_GE(keyChanges, 3);
}

// The drums of every bar as a pattern (drum and sixteenth of each hit): a
// song has a dozen different bars or more, at least one for every five.
TEST(ContentMusic, RepeatsOfASectionVary) {
    for (const auto& s : Scores()) {
        const double bar = s.spb * 4;
        std::map<int, std::set<std::pair<int, int>>> bars;
        for (const auto& h : s.drums) {
            const int b = static_cast<int>(std::floor(h.t / bar + 1e-6));
            const int step = static_cast<int>(std::lround((h.t - b * bar) / (bar / 16)));
            bars[b].insert({static_cast<int>(h.drum), step});
        }
        std::set<std::set<std::pair<int, int>>> distinct;
        for (const auto& [b, pattern] : bars) distinct.insert(pattern);
        std::printf("song %2d: %zu distinct drum bars in %zu\n", s.plan.index, distinct.size(), bars.size());
        EXPECT_GE(distinct.size(), 12u) << "song " << s.plan.index;
        EXPECT_GE(distinct.size() * 5, bars.size()) << "song " << s.plan.index;
    }
}

// Over the whole instrumental: the share of energy above 3 kHz (the air and
// the cymbals) and of the sides against the centre (the stereo image; a
// mono mix has no sides at all).
TEST(ContentMusic, MixesAreBrightAndWide) {
    for (int i = 0; i < kSongCount; ++i) {
        auto clip = LoadShippedClip(content::InstrumentalPath(i));
        ASSERT_NE(clip, nullptr);
        auto data = clip->data();
        gen::Svf high;
        high.Set(3000, 0.7, clip->frequency());
        double all = 0, above = 0, mid = 0, side = 0;
        for (std::size_t f = 0; f + 1 < data.size(); f += 2) {
            const double l = data[f], r = data[f + 1], m = 0.5 * (l + r), sd = 0.5 * (l - r);
            const double h = high.High(m);
            all += m * m;
            above += h * h;
            mid += m * m;
            side += sd * sd;
        }
        const double brightDb = 10 * std::log10(above / all), widthDb = 10 * std::log10(side / mid);
        std::printf("song %2d: %.1f dB above 3 kHz, sides %.1f dB under the centre\n", i, brightDb, -widthDb);
        EXPECT_GT(brightDb, -20.0) << i;
        EXPECT_GT(widthDb, -20.0) << i;
    }
}

}  // namespace
}  // namespace ac::testing
