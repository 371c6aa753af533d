#include "speech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace ac::gen {

namespace {

std::mutex gSpeechLock;
std::vector<short>* gSink = nullptr;  // where the callback puts samples; under gSpeechLock

int Collect(short* samples, int count, espeak_EVENT*) {
    if (samples && gSink) gSink->insert(gSink->end(), samples, samples + count);
    return 0;  // go on
}

int StartSynthesiser() {
    espeak_ng_InitializePath(nullptr);
    if (espeak_ng_Initialize(nullptr) != ENS_OK) throw std::runtime_error("speech: the synthesiser's data is missing");
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
        throw std::runtime_error("speech: the synthesiser refused its output");
    if (espeak_ng_SetVoiceByName("en") != ENS_OK) throw std::runtime_error("speech: no English voice");
    espeak_SetSynthCallback(Collect);
    // Let the library free what it holds when the generator ends, so leak
    // checkers see nothing of it.
    std::atexit([] { espeak_ng_Terminate(); });
    return espeak_ng_GetSampleRate();
}

}  // namespace

std::vector<float> Speak(const std::string& text, int sampleRate, const SpeechStyle& style) {
    std::lock_guard lock(gSpeechLock);
    static const int nativeRate = StartSynthesiser();
    std::vector<short> raw;
    gSink = &raw;
    // The level drifts a few per cent with the words said before; the
    // generator says its words in a fixed order, in one job.
    espeak_SetParameter(espeakRATE, style.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, style.pitch, 0);
    espeak_SetParameter(espeakRANGE, style.range, 0);
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr, nullptr);
    espeak_ng_Synchronize();
    gSink = nullptr;
    if (status != ENS_OK) throw std::runtime_error("speech: cannot say \"" + text + "\"");

    // Trim the silence around the words (below -50 dB of the peak).
    int peak = 1;
    for (short v : raw) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const int floor = std::max(1, peak / 300);
    std::size_t first = 0, last = raw.size();
    while (first < last && std::abs(static_cast<int>(raw[first])) < floor) ++first;
    while (last > first && std::abs(static_cast<int>(raw[last - 1])) < floor) --last;

    // To the song rate by linear interpolation (the voice has little above
    // the synthesiser's own Nyquist frequency to lose).
    const double step = static_cast<double>(nativeRate) / sampleRate;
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
