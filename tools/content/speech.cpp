#include "speech.h"

#include "lyrics.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace ac::gen {

namespace {

std::mutex gSpeechLock;
SaidSyllable* gSink = nullptr;  // where the callback puts samples and phonemes; under gSpeechLock

int Collect(short* samples, int count, espeak_EVENT* events) {
    if (!gSink) return 0;
    if (samples) gSink->samples.insert(gSink->samples.end(), samples, samples + count);
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_PHONEME)
            gSink->phonemes.push_back({static_cast<std::size_t>(std::max(0, e->sample)),
                                       std::string(e->id.string, strnlen(e->id.string, sizeof e->id.string))});
    return 0;  // go on
}

int StartSynthesiser() {
    // The older entry point, as it is the one that turns on the phoneme
    // events the singing voice cuts its syllables by.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                       espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) throw std::runtime_error("speech: the synthesiser's data is missing");
    espeak_SetSynthCallback(Collect);
    // Let the library free what it holds when the generator ends, so leak
    // checkers see nothing of it.
    std::atexit([] { espeak_Terminate(); });
    return rate;
}

// The synthesiser's noise sources (breath, fricatives, its jitter) draw
// from the C library's rand(), whose one state every library in the process
// shares: the sound-server client the synthesiser loads at start-up draws
// from it too, but only on its first run in a home (to name its runtime
// folder). So before each text the state is seeded from that text and its
// voice alone: what anyone drew before cannot reach the samples, and a text
// keeps its noise whatever was said before it.
void PinNoise(const std::string& text, const char* voice) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    auto mix = [&h](std::string_view part) {
        for (unsigned char c : part) h = (h ^ c) * 16777619u;
        h = (h ^ 0xffu) * 16777619u;  // a separator no text holds
    };
    mix(text);
    mix(voice);
    std::srand(h);
}

// Says `text` into `sink`; under gSpeechLock.
void SayLocked(const std::string& text, const char* voice, const SpeechStyle& style, SaidSyllable& sink) {
    static const int nativeRate = StartSynthesiser();
    PinNoise(text, voice);
    if (espeak_SetVoiceByName(voice) != EE_OK) throw std::runtime_error(std::string("speech: no voice ") + voice);
    espeak_SetParameter(espeakRATE, style.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, style.pitch, 0);
    espeak_SetParameter(espeakRANGE, style.range, 0);
    sink.sampleRate = nativeRate;
    gSink = &sink;
    const espeak_ERROR status =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr, nullptr);
    espeak_Synchronize();
    gSink = nullptr;
    if (status != EE_OK) throw std::runtime_error("speech: cannot say \"" + text + "\"");
}

// The two singing sources: the voice, its flat pitch (range 0: no
// intonation) and a slow rate, for long vowels to sing on.
struct Source {
    const char* voice;
    SpeechStyle style;
    double nominalHz;
};
constexpr Source kSources[] = {
    {"en", {.pitch = 90, .range = 0, .wordsPerMinute = 130}, 141.0},
    {"en+f5", {.pitch = 90, .range = 0, .wordsPerMinute = 130}, 294.0},
};

using Bank = std::map<std::pair<std::string, int>, SaidSyllable>;

// Every lyric syllable in both sources, said before anything else.
const Bank& Syllables() {
    static const Bank bank = [] {
        Bank b;
        std::lock_guard lock(gSpeechLock);
        for (int v = 0; v < 2; ++v)
            for (const std::string& syllable : AllSyllables()) {
                SaidSyllable& said = b[{syllable, v}];
                SayLocked(SaidAs(syllable), kSources[v].voice, kSources[v].style, said);
                said.nominalHz = kSources[v].nominalHz;
            }
        return b;
    }();
    return bank;
}

}  // namespace

const SaidSyllable& SyllableRecording(const std::string& syllable, SourceVoice voice) {
    return Syllables().at({syllable, static_cast<int>(voice)});
}

std::vector<float> Speak(const std::string& text, int sampleRate, const SpeechStyle& style) {
    Syllables();  // the fixed order: the syllables first
    SaidSyllable said;
    {
        std::lock_guard lock(gSpeechLock);
        SayLocked(text, "en", style, said);
    }
    const std::vector<short>& raw = said.samples;

    // Trim the silence around the words (below -50 dB of the peak).
    int peak = 1;
    for (short v : raw) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const int floor = std::max(1, peak / 300);
    std::size_t first = 0, last = raw.size();
    while (first < last && std::abs(static_cast<int>(raw[first])) < floor) ++first;
    while (last > first && std::abs(static_cast<int>(raw[last - 1])) < floor) --last;

    // To the song rate by linear interpolation (the voice has little above
    // the synthesiser's own Nyquist frequency to lose).
    const double step = static_cast<double>(said.sampleRate) / sampleRate;
    const std::size_t n = last > first ? static_cast<std::size_t>((last - first - 1) / step) + 1 : 0;
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double pos = first + i * step;
        const std::size_t a = static_cast<std::size_t>(pos);
        const std::size_t b = std::min(a + 1, last - 1);
        const double f = pos - static_cast<double>(a);
        out[i] = static_cast<float>((raw[a] * (1.0 - f) + raw[b] * f) / peak);
    }
    return out;
}

}  // namespace ac::gen
