#pragma once
// The singing voice: each lyric syllable as the speech synthesiser said it
// (speech.h), cut at its phonemes and put on its note by pitch-synchronous
// overlap-add. The consonants before the vowel stay short so that the
// syllable starts on the note's time, the vowel is stretched (or squeezed)
// to the note's length and the consonants after it close the note; the
// pitch follows the note with a scoop into it and a delayed vibrato.

#include "score.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ac::gen {

// Adds one sung note, on `syllable` (a lyric syllable, see lyrics.h), to a
// mono buffer: nothing sounds before the note's onset or after its length.
void SingNote(std::vector<float>& out, int sampleRate, const SungNote& note, const std::string& syllable,
              const VoiceStyle& voice, std::uint32_t seed);

}  // namespace ac::gen
