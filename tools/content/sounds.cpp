#include "sounds.h"

#include "audio_out.h"
#include "core/content_paths.h"
#include "dsp.h"
#include "render.h"
#include "rng.h"
#include "speech.h"

#include <cmath>
#include <string>

namespace ac::gen {

namespace {

constexpr int kRate = kSongSampleRate;  // the mixer's rate, like the songs

void Bell(std::vector<float>& out, double t0, int midi, double gain, double ratio, double decay) {
    const double hz = MidiHz(midi);
    const std::size_t b = static_cast<std::size_t>(t0 * kRate);
    for (std::size_t i = 0; b + i < out.size(); ++i) {
        double t = i / static_cast<double>(kRate);
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        double idx = 2.2 * std::exp(-t / (decay * 0.4));
        double v = SinCycles(hz * t + idx * SinCycles(hz * ratio * t) / (2 * kPi));
        out[b + i] += static_cast<float>(v * env * gain);
    }
}

void Blip(std::vector<float>& out, double t0, double dur, double hz0, double hz1, double gain) {
    const std::size_t b = static_cast<std::size_t>(t0 * kRate);
    double ph = 0;
    const std::size_t n = static_cast<std::size_t>(dur * kRate);
    for (std::size_t i = 0; i < n && b + i < out.size(); ++i) {
        double t = i / static_cast<double>(kRate);
        double hz = hz0 + (hz1 - hz0) * (t / dur);
        ph += hz / kRate;
        double env = std::min(1.0, t / 0.003) * std::min(1.0, (dur - t) / 0.012);
        out[b + i] += static_cast<float>((SinCycles(ph) + 0.25 * SinCycles(2 * ph)) * env * gain);
    }
}

void Whoosh(std::vector<float>& out, double t0, double dur, double gain, std::uint32_t seed) {
    Noise noise(seed);
    Svf f;
    const std::size_t b = static_cast<std::size_t>(t0 * kRate);
    const std::size_t n = static_cast<std::size_t>(dur * kRate);
    for (std::size_t i = 0; i < n && b + i < out.size(); ++i) {
        double t = i / static_cast<double>(kRate);
        if (i % 16 == 0) f.Set(600 + 5000 * (t / dur), 1.2, kRate);
        double env = std::sin(kPi * t / dur);
        out[b + i] += static_cast<float>(f.Band(noise.Next()) * f.k * env * gain);
    }
}

// A spoken word laid over a sound at `t0`, at `gain` of its peak.
void SayWord(std::vector<float>& out, double t0, const std::string& word, double gain, const SpeechStyle& style) {
    const std::vector<float> voice = Speak(word, kRate, style);
    const std::size_t b = static_cast<std::size_t>(t0 * kRate);
    for (std::size_t i = 0; i < voice.size() && b + i < out.size(); ++i)
        out[b + i] += voice[i] * static_cast<float>(gain);
}

void Finish(const std::filesystem::path& assets, std::string_view path, std::vector<float> s, int serial) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : s) v *= 0.85f / peak;
    std::vector<std::span<const float>> ch{std::span<const float>(s)};
    auto bytes = EncodeVorbis(ch, kRate, 0.5f, serial);
    WriteFile(assets / (std::string(path) + ".ogg"), bytes);
}

std::vector<float> Buffer(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

}  // namespace

void WriteSounds(const std::filesystem::path& assets) {
    int serial = 0x5000;
    // Standard count-in: a bell on the first beat, then "Ready", "Set" over
    // rising bells, and "Go!" over a chord and a whoosh.
    const SpeechStyle caller{.pitch = 55, .range = 40, .wordsPerMinute = 170};
    struct Count {
        std::string_view path;
        int midi;
        const char* word;  // nullptr: the bell alone
    };
    const Count counts[] = {
        {content::kCountIn3, 72, nullptr}, {content::kCountIn2, 76, "Ready"}, {content::kCountIn1, 79, "Set"}};
    for (const Count& c : counts) {
        auto s = Buffer(0.7);
        Bell(s, 0.0, c.midi, 0.5, 1.0, 0.18);
        Bell(s, 0.0, c.midi + 12, 0.2, 2.0, 0.08);
        if (c.word) SayWord(s, 0.01, c.word, 0.9, caller);
        Finish(assets, c.path, std::move(s), ++serial);
    }
    {
        auto s = Buffer(1.1);
        for (int k = 0; k < 3; ++k) Bell(s, 0.025 * k, 84 + (k == 1 ? 4 : k == 2 ? 7 : 0), 0.35, 1.0, 0.4);
        Whoosh(s, 0.0, 0.5, 0.5, 11);
        SayWord(s, 0.01, "Go!", 1.0, SpeechStyle{.pitch = 62, .range = 60, .wordsPerMinute = 170});
        Finish(assets, content::kCountInGo, std::move(s), ++serial);
    }
    // The classroom count-in: the teacher's "Class", "starts", "now!" over
    // school-bell strikes.
    const SpeechStyle teacher{.pitch = 35, .range = 30, .wordsPerMinute = 150};
    {
        auto s = Buffer(0.8);
        Bell(s, 0.0, 76, 0.5, 2.76, 0.35);
        SayWord(s, 0.01, "Class", 1.0, teacher);
        Finish(assets, content::kCountInClass, std::move(s), ++serial);
    }
    {
        auto s = Buffer(0.8);
        Bell(s, 0.0, 72, 0.5, 2.76, 0.35);
        SayWord(s, 0.01, "starts", 1.0, teacher);
        Finish(assets, content::kCountInStarts, std::move(s), ++serial);
    }
    {
        auto s = Buffer(1.4);
        for (int k = 0; k < 10; ++k) Bell(s, k * 0.06, 79, 0.28, 2.76, 0.2);
        SayWord(s, 0.01, "now!", 1.0, teacher);
        Finish(assets, content::kCountInNow, std::move(s), ++serial);
    }
    // Pause menu: a rising blip to select, a falling one to go back.
    {
        auto s = Buffer(0.16);
        Blip(s, 0.0, 0.05, 880, 900, 0.6);
        Blip(s, 0.05, 0.08, 1320, 1340, 0.6);
        Finish(assets, content::kMenuSelect, std::move(s), ++serial);
    }
    {
        auto s = Buffer(0.2);
        Blip(s, 0.0, 0.06, 990, 980, 0.6);
        Blip(s, 0.06, 0.11, 660, 620, 0.6);
        Finish(assets, content::kMenuBack, std::move(s), ++serial);
    }
    // The match's feedback: a miss is a low falling thud with a little
    // noise, a hit a bright short tick.
    {
        auto s = Buffer(0.22);
        Blip(s, 0.0, 0.2, 180, 70, 0.7);
        Whoosh(s, 0.0, 0.08, 0.25, 23);
        Finish(assets, content::kMissSound, std::move(s), ++serial);
    }
    {
        auto s = Buffer(0.06);
        Blip(s, 0.0, 0.05, 2400, 2300, 0.5);
        Finish(assets, content::kHitSound, std::move(s), ++serial);
    }
}

}  // namespace ac::gen
