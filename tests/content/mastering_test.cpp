// The shipped clips, decoded the way the game decodes them, mixed the way
// the game mixes them (instrumental and vocal at unity gain, the vocal faded
// anywhere between 0 and 1): no mix passes -1 dBFS true peak, and every
// song's full mix is equally loud.

#include "content_fixture.h"

#include "dsp.h"
#include "master.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace ac::testing {
namespace {

gen::Stereo Planar(AudioClip& clip) {
    auto data = clip.data();
    const std::size_t ch = static_cast<std::size_t>(clip.channels());
    gen::Stereo s(static_cast<std::size_t>(clip.samples()));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s.l[i] = data[i * ch];
        s.r[i] = data[i * ch + (ch > 1 ? 1 : 0)];
    }
    return s;
}

TEST(ContentMastering, NoMixOfASongPassesTheCeilingAndAllAreEquallyLoud) {
    double loudest = -300, quietest = 300, highestPeak = -300;
    for (int i = 0; i < kSongCount; ++i) {
        SCOPED_TRACE("song " + std::to_string(i));
        auto inst = LoadShippedClip(content::InstrumentalPath(i));
        ASSERT_NE(inst, nullptr);
        gen::Stereo music = Planar(*inst);
        std::vector<float> vox;
        if (content::HasVocalClip(i)) {
            auto voices = LoadShippedClip(content::VoicesPath(i));
            ASSERT_NE(voices, nullptr);
            ASSERT_EQ(voices->frequency(), inst->frequency());
            vox = MonoSamples(*voices);
            vox.resize(music.size(), 0.0f);
        }
        // Peaks of inst and of inst + vox bound inst + v x vox for every v in [0, 1].
        const double peakDb = gen::ToDb(gen::MixTruePeak(music, vox));
        const auto mixes = gen::GameMixes(music, vox);
        const std::size_t full = vox.empty() ? 0 : 2;
        const double lufs = gen::IntegratedLoudness({mixes[full], mixes[full + 1]}, inst->frequency());
        std::printf("song %2d: true peak %.2f dBFS, %.2f LUFS\n", i, peakDb, lufs);
        EXPECT_LE(peakDb, gen::kCeilingDbtp);
        EXPECT_NEAR(lufs, gen::kTargetLufs, 0.5);
        highestPeak = std::max(highestPeak, peakDb);
        loudest = std::max(loudest, lufs);
        quietest = std::min(quietest, lufs);
    }
    std::printf("all songs: highest true peak %.2f dBFS, loudness %.2f to %.2f LUFS\n", highestPeak, quietest, loudest);
    EXPECT_LE(loudest - quietest, 0.5);
}

// The meters themselves, on signals whose figures are known: a full-scale
// 1 kHz sine reads 0 dBTP and, on one channel, -3.01 LUFS (the scale is
// made so), so 0 LUFS on two; a sine at a quarter of the rate sampled 45 degrees
// off its crests reads 0.707 at the samples but 1.0 between them.
TEST(ContentMastering, MetersReadKnownSignals) {
    constexpr int kRate = 48000;
    std::vector<float> sine(kRate * 3);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(std::sin(2 * gen::kPi * 1000.0 * i / kRate));
    EXPECT_NEAR(gen::ToDb(gen::TruePeak(sine)), 0.0, 0.05);
    EXPECT_NEAR(gen::IntegratedLoudness({sine}, kRate), -3.01, 0.1);
    EXPECT_NEAR(gen::IntegratedLoudness({sine, sine}, kRate), 0.0, 0.1);
    std::vector<float> offset(4096);
    for (std::size_t i = 0; i < offset.size(); ++i)
        offset[i] = static_cast<float>(std::sin(gen::kPi / 2 * i + gen::kPi / 4));
    EXPECT_NEAR(*std::max_element(offset.begin(), offset.end()), 0.7071, 1e-3);
    EXPECT_NEAR(gen::TruePeak(offset), 1.0, 0.02);
    std::vector<float> silence(kRate, 0.0f);
    EXPECT_LT(gen::IntegratedLoudness({silence, silence}, kRate), -200);
}

}  // namespace
}  // namespace ac::testing
