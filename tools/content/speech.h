#pragma once
// Spoken words from the speech synthesiser (espeak-ng, through its library),
// for the count-in. The synthesiser has no randomness: the same texts said
// in the same order give the same samples on every run. (A word's level
// depends a little on the words before it, so the order is part of it.)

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

}  // namespace ac::gen
