#pragma once
// The singing voice: a glottal source through moving vowel formants, with a
// consonant at each onset, a scoop into the pitch and a delayed vibrato.

#include "score.h"

#include <vector>

namespace ac::gen {

// Adds one sung note to a mono buffer at its onset.
void SingNote(std::vector<float>& out, int sampleRate, const SungNote& note, const VoiceStyle& voice,
              std::uint32_t seed);

}  // namespace ac::gen
