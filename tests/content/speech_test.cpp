// The count-in's words come from the speech synthesiser: each is a word's
// length of sound. (Two calls in one process may differ a little, as the
// synthesiser keeps state between words; the generator says its words in
// one fixed order, and the determinism test checks that its files come out
// the same.)

#include "speech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ac::testing {
namespace {

TEST(ContentSpeech, CountInWordsAreSpoken) {
    constexpr int kRate = 44100;
    for (const char* word : {"Ready", "Set", "Go!", "Class", "starts", "now!"}) {
        SCOPED_TRACE(word);
        const std::vector<float> voice = gen::Speak(word, kRate);
        const double seconds = static_cast<double>(voice.size()) / kRate;
        EXPECT_GT(seconds, 0.15);
        EXPECT_LT(seconds, 0.9);
        float peak = 0;
        for (float v : voice) peak = std::max(peak, std::fabs(v));
        EXPECT_FLOAT_EQ(peak, 1.0f);
    }
}

}  // namespace
}  // namespace ac::testing
