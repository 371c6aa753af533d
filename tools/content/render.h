#pragma once
// Turns a score into the two clips of a song.

#include "dsp.h"
#include "score.h"

#include <vector>

namespace ac::gen {

// The mixer's rate, so that no clip of ours is resampled when it plays.
inline constexpr int kSongSampleRate = 48000;

// The instrumental clip: drums, bass, chords, arpeggios and, for songs
// without a vocal clip, the melody leads. At a fixed level, not yet mastered
// (MasterAndEncode in generator.h does that with the vocal).
Stereo RenderInstrumental(const Score& score, int sampleRate = kSongSampleRate);

// The vocal clip: both singers' phrases, mono, as long as the instrumental,
// balanced against RenderInstrumental's level, not yet mastered.
std::vector<float> RenderVocals(const Score& score, int sampleRate = kSongSampleRate);

// Only the melody notes as they sound in the song (sung, or played by the
// leads when the song has no vocal clip), mono, unmastered: what the chart
// notes sit on.
std::vector<float> RenderMelodyStem(const Score& score, int sampleRate = kSongSampleRate);

}  // namespace ac::gen
