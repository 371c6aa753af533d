// Mixer throughput: a match's load (an instrumental and a vocal stereo
// track, hit sounds fired as one-shots over them) mixed in device-sized
// buffers, steady (what most of a match is: both tracks at a set volume) or
// with the vocal track's volume changed on every buffer. Clips at 44.1 kHz
// are converted to 48 kHz once, when they start (not timed). "frames/s" is output frames mixed per second of CPU time;
// "audio_seconds" is seconds of 48 kHz audio mixed per second of CPU time
// (1/s would be just real time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

namespace {

std::shared_ptr<ac::AudioClip> StereoTone(const char* name, int rate, double seconds, double hz) {
    const std::size_t frames = static_cast<std::size_t>(rate * seconds);
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v =
            0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        s[2 * i] = v;
        s[2 * i + 1] = -v;
    }
    return ac::AudioClip::FromSamples(name, 2, rate, std::move(s));
}

// Arguments: buffer frames, clip rate, one-shots started per second of
// audio, whether the vocal track fades (a volume change on every buffer).
void BM_MixMatch(benchmark::State& state) {
    const int buffer = static_cast<int>(state.range(0));
    const int clipRate = static_cast<int>(state.range(1));
    const int shotsPerSecond = static_cast<int>(state.range(2));
    const bool fading = state.range(3) != 0;
    ac::Mixer mixer(48000);
    const auto inst = StereoTone("Inst", clipRate, 30.0, 220.0);
    const auto voices = StereoTone("Voices", clipRate, 30.0, 330.0);
    const auto hit = StereoTone("Hit", 44100, 0.25, 880.0);
    mixer.SetFloat("MainVolume", -3.0f);
    ac::VoiceHandle a = mixer.Play(inst, {.loop = true});
    ac::VoiceHandle b = mixer.Play(voices, {.volume = 0.8f, .loop = true});

    std::vector<float> out(static_cast<std::size_t>(buffer) * 2);
    const std::int64_t framesPerShot = shotsPerSecond > 0 ? 48000 / shotsPerSecond : 0;
    std::int64_t nextShot = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (framesPerShot > 0 && mixer.framesMixed() >= nextShot) {
            mixer.Play(hit, {.volume = 0.5f, .releaseWhenDone = true});
            nextShot += framesPerShot;
            mixer.Update();
        }
        if (fading) mixer.SetVolume(b, (frames / buffer) % 2 == 0 ? 0.8f : 0.7f);
        mixer.Mix(out.data(), buffer);
        benchmark::DoNotOptimize(out.data());
        frames += buffer;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["audio_seconds"] =
        benchmark::Counter(static_cast<double>(frames) / 48000.0, benchmark::Counter::kIsRate);
    mixer.Stop(a);
    mixer.Stop(b);
}

BENCHMARK(BM_MixMatch)
    ->ArgNames({"buffer", "clipHz", "shots/s", "fading"})
    ->Args({512, 48000, 0, 0})  // the steady two-track match
    ->Args({512, 44100, 0, 0})
    ->Args({512, 48000, 8, 0})
    ->Args({512, 48000, 0, 1})
    ->Args({512, 48000, 8, 1})
    ->Args({1024, 48000, 8, 1})
    ->Args({256, 48000, 32, 1})
    ->Args({512, 44100, 8, 1})
    ->Args({1024, 44100, 32, 1});

// The command path: control calls from the main thread between mixes.
void BM_ControlCalls(benchmark::State& state) {
    ac::Mixer mixer(48000);
    const auto clip = StereoTone("Track", 48000, 10.0, 220.0);
    ac::VoiceHandle voice = mixer.Play(clip, {.loop = true});
    std::vector<float> out(64 * 2);
    for (auto _ : state) {
        mixer.SetVolume(voice, 0.5f);
        benchmark::DoNotOptimize(mixer.IsPlaying(voice));
        benchmark::DoNotOptimize(mixer.Position(voice));
        mixer.Pause(voice);
        mixer.Resume(voice);
        mixer.Mix(out.data(), 64);
    }
}
BENCHMARK(BM_ControlCalls);

}  // namespace

BENCHMARK_MAIN();
