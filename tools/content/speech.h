#pragma once
// Spoken words from the speech synthesiser (espeak-ng, through its library):
// the count-in's words, and the syllables the singing voice sings.
//
// The synthesiser carries state from one text to the next (the same word
// said twice comes out a little different). So everything the generator has
// it say is said in one fixed order: first every lyric syllable in both
// singing sources, on first use by anyone, then the count-in's words in
// their own fixed order (one job). Its noise draws from the C library's
// random state, which is seeded from each text before it is said (see
// speech.cpp). The samples are then the same on every run, whatever the
// threads, the home folder or the sound server do.

#include <cstddef>
#include <string>
#include <vector>

namespace ac::gen {

struct SpeechStyle {
    int pitch = 50;  // the synthesiser's 0..100 scale
    int range = 50;  // how far the pitch moves over the words, 0..100
    int wordsPerMinute = 160;
};

// The words of `text`, mono at `sampleRate`, silence at both ends trimmed,
// peak 1. Throws std::runtime_error when the synthesiser cannot start (its
// voice data missing). Safe from any thread: calls are serialised, because
// the library keeps one global state.
std::vector<float> Speak(const std::string& text, int sampleRate, const SpeechStyle& style = {});

// The singing voice's sources: a low voice and a high one, both said on one
// flat pitch (no intonation), so that the singing voice's own DSP can put
// every syllable on its note.
enum class SourceVoice { Low = 0, High = 1 };

// A syllable as the synthesiser said it, untrimmed, with where it put each
// of its phonemes.
struct SaidSyllable {
    struct Phoneme {
        std::size_t start = 0;  // sample
        std::string name;       // the synthesiser's phoneme name; pauses start with '_'
    };
    std::vector<short> samples;
    int sampleRate = 0;
    double nominalHz = 0;  // the flat pitch it was asked for, roughly
    std::vector<Phoneme> phonemes;
};

// A lyric syllable (one of AllSyllables() in lyrics.h) in `voice`. Throws
// std::out_of_range for a syllable that no lyric has.
const SaidSyllable& SyllableRecording(const std::string& syllable, SourceVoice voice);

}  // namespace ac::gen
