// The SDL audio device: what the mixer makes is what the device stream
// carries, frame for frame, so a clip scheduled on the audio clock starts on
// exactly that frame of the stream. SDL's disk driver writes the stream to a
// file we can read back. SDL writes whole buffers of silence while the device
// is still paused, before its first callback, so the stream's frame of the
// clock's frame 0 is found by a mark. Without a device the clock still runs.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/sdl_backend.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac {
namespace {

void Pull(void* mixer, float* out, int frames) { static_cast<Mixer*>(mixer)->Mix(out, frames); }

std::vector<float> ReadFloats(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Index of the first stereo frame from `from` on with a sound in it, or -1.
long long FirstSoundingFrame(const std::vector<float>& stereo, long long from = 0) {
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i < stereo.size(); ++i) {
        if (std::fabs(stereo[i]) > 1e-6f) return static_cast<long long>(i / 2);
    }
    return -1;
}

// The first silent frame from `from` on, or -1.
long long FirstSilentFrame(const std::vector<float>& stereo, long long from) {
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i + 1 < stereo.size(); i += 2) {
        if (std::fabs(stereo[i]) <= 1e-6f && std::fabs(stereo[i + 1]) <= 1e-6f) return static_cast<long long>(i / 2);
    }
    return -1;
}

std::shared_ptr<AudioClip> Constant(int frames, float value) {
    return AudioClip::FromSamples("constant", 2, 48000,
                                  std::vector<float>(static_cast<std::size_t>(frames) * 2, value));
}

void UseDiskDriver(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

// ---------------------------------------------------------------------------
// Where the device is in its stream, from its calls' times alone: 48 kHz,
// 480-frame buffers (10 ms), times in milliseconds.

struct PlayClockCase {
    const char* name;
    std::vector<double> callsMs;
    double atMs;
    double frame;  // sounding at atMs
    int underruns;
};
void PrintTo(const PlayClockCase& c, std::ostream* os) { *os << c.name; }

class PlayClockFrames : public ::testing::TestWithParam<PlayClockCase> {};

TEST_P(PlayClockFrames, FollowTheCallsCadence) {
    const PlayClockCase& c = GetParam();
    // Far from the clock's 0, which means "no call yet".
    const auto ns = [](double ms) { return static_cast<std::int64_t>(1e9 + ms * 1e6); };
    sdl::PlayClock clock;
    clock.Reset(48000, 480);
    EXPECT_TRUE(std::isnan(clock.PlayedFrameAt(ns(0.0))));
    int underruns = 0;
    for (double ms : c.callsMs) underruns += clock.OnCall(ns(ms), 480) ? 1 : 0;
    EXPECT_NEAR(clock.PlayedFrameAt(ns(c.atMs)), c.frame, 1e-6);
    EXPECT_EQ(underruns, c.underruns);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PlayClockFrames,
    ::testing::Values(
        // At a call the frames before it less a buffer sound, then the rate on.
        PlayClockCase{"at a call", {0, 10, 20}, 20, 480, 0}, PlayClockCase{"between calls", {0, 10, 20}, 25, 720, 0},
        // Past all that was delivered the device is dry and the sound stands.
        PlayClockCase{"dry after what was delivered", {0, 10, 20}, 60, 1440, 0},
        // 3.2 ms late moves the call 0.1 ms; 2 ms early moves it 1 ms.
        PlayClockCase{"a late call moves it a little", {0, 10, 23.2}, 25, 480 + 4.9 * 48, 0},
        PlayClockCase{"an early call moves it much", {0, 10, 18}, 25, 480 + 6 * 48, 0},
        // The server starting the stream holds the second call back.
        PlayClockCase{"the start-up wait is no underrun", {0, 600, 610}, 615, 720, 0},
        // More than a buffer late, the device has played all it was given:
        // the frames before the call sound from the call on, and the call
        // right after it (the server refilling its queue) is on time.
        PlayClockCase{"late by more than a buffer", {0, 10, 35}, 35, 960, 0},
        PlayClockCase{"a dry spell counts", {0, 10, 20, 80, 80.5}, 85, 1440 + (85 - 80 - 0.5 / 32) * 48, 1}));

TEST(AudioDevice, ScheduledVoiceStartsOnItsFrameOfTheStream) {
    test::TempFolder tmp("arrowclash-audio");
    const auto file = tmp.path() / "stream.raw";
    UseDiskDriver(file);
    Mixer mixer(48000);
    // A 10-frame mark on the clock's frame 0: queued before the device runs.
    VoiceStart atZero;
    atZero.dspTime = 0.0;
    mixer.Play(Constant(10, 0.5f), atZero);
    sdl::AudioDevice device;
    ASSERT_TRUE(device.Open(&Pull, &mixer, 48000, 256));
    EXPECT_EQ(device.rate(), 48000);
    ASSERT_GT(device.bufferFrames(), 0);

    // An odd frame number, not on a buffer boundary.
    const std::int64_t startFrame = mixer.framesMixed() + 4800 + 77;
    const double at = static_cast<double>(startFrame) / 48000.0;
    VoiceStart start;
    start.dspTime = at;
    mixer.Play(Constant(2400, 0.25f), start);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer.framesMixed() < startFrame + 2400 + 4096 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device.Close();

    const std::vector<float> stream = ReadFloats(file);
    const long long zero = FirstSoundingFrame(stream);
    ASSERT_GE(zero, 0);
    EXPECT_EQ(zero % device.bufferFrames(), 0) << "only whole buffers of silence come first";
    EXPECT_EQ(FirstSilentFrame(stream, zero), zero + 10);
    ASSERT_GE(static_cast<long long>(stream.size() / 2), zero + startFrame + 2400);
    EXPECT_EQ(FirstSoundingFrame(stream, zero + 10), zero + startFrame);
    // The whole clip, then silence again.
    EXPECT_NEAR(stream[static_cast<std::size_t>(zero + startFrame + 2399) * 2], 0.25f, 1e-3f);
    EXPECT_EQ(FirstSilentFrame(stream, zero + startFrame), zero + startFrame + 2400);
}

// A behaviour that schedules its source when the scene starts, as the chart
// spawner does with the song's tracks.
class ScheduleOnStart : public BehaviourOf<ScheduleOnStart> {
public:
    Ref<AudioSource> mark;
    Ref<AudioSource> source;
    double markAt = -1.0;
    double at = -1.0;

protected:
    void OnStart() override {
        const double now = ac::audio().dspTime();
        markAt = now + 0.3;
        at = now + 0.4 + 37.0 / 48000.0;
        mark->PlayScheduled(markAt);
        source->PlayScheduled(at);
    }
};

TEST(AudioDevice, AudioSourceScheduledThroughTheWindowBackendStartsOnTime) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    setenv("SDL_RENDER_DRIVER", "software", 1);
    test::TempFolder tmp("arrowclash-audio");
    const auto file = tmp.path() / "stream.raw";
    UseDiskDriver(file);

    double markAt = -1.0, at = -1.0;
    int buffer = 0;
    {
        EngineConfig config;
        auto backend = std::make_unique<sdl::SdlBackend>();
        sdl::SdlBackend* sdl = backend.get();
        config.backend = std::move(backend);
        config.dataFolder = tmp.path() / "data";
        config.openLogFile = false;
        Engine engine(std::move(config));
        ASSERT_FALSE(sdl->audioSilent());
        EXPECT_EQ(sdl->audioDevice().driver(), "disk");
        buffer = sdl->audioDevice().bufferFrames();
        Ref<ScheduleOnStart> scheduler;
        engine.scenes().Register("Audio", [&](Scene& s) {
            GameObject& o = s.CreateObject("Speaker");
            auto mark = o.AddBehaviour<AudioSource>();
            mark->clip = Constant(10, 0.5f);
            auto source = o.AddBehaviour<AudioSource>();
            source->clip = Constant(4800, 0.25f);
            scheduler = o.AddBehaviour<ScheduleOnStart>();
            scheduler->mark = mark;
            scheduler->source = source;
        });
        ASSERT_TRUE(engine.scenes().LoadNow("Audio"));
        for (int i = 0; i < 2000 && (scheduler->at < 0 || engine.audio().dspTime() < scheduler->at + 0.2); ++i) {
            engine.Step();
        }
        markAt = scheduler->markAt;
        at = scheduler->at;
        ASSERT_GT(at, 0.0);
    }  // the engine closes the device: the stream file is complete

    const std::vector<float> stream = ReadFloats(file);
    const long long mark = FirstSoundingFrame(stream);
    ASSERT_GE(mark, 0);
    // The clock's frame 0 sits a whole number of buffers into the stream...
    const long long zero = mark - std::llround(markAt * 48000.0);
    EXPECT_EQ(zero % buffer, 0) << "mark at stream frame " << mark;
    // ...and the clip starts on its own frame, off any buffer boundary.
    EXPECT_EQ(FirstSoundingFrame(stream, mark + 10), zero + std::llround(at * 48000.0));
}

TEST(AudioDevice, WithoutADeviceTheClockStillFollowsRealTime) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::TempFolder tmp("arrowclash-audio");
    EngineConfig config;
    auto backend = std::make_unique<sdl::SdlBackend>();
    sdl::SdlBackend* sdl = backend.get();
    config.backend = std::move(backend);
    config.dataFolder = tmp.path();
    config.openLogFile = false;
    Engine engine(std::move(config));
    EXPECT_TRUE(sdl->audioSilent());

    VoiceStart start;
    start.dspTime = 0.05;
    const VoiceHandle voice = engine.audio().Play(Constant(48000 * 10, 0.5f), start);
    for (int i = 0; i < 5000 && engine.audio().dspTime() < 0.3; ++i) engine.Step();
    // The clock got there by following the real clock, never running ahead.
    EXPECT_GE(engine.audio().dspTime(), 0.3);
    EXPECT_LE(engine.audio().dspTime(), engine.time().realtimeSinceStartup());
    // The scheduled voice has started and moves on.
    EXPECT_TRUE(engine.audio().IsPlaying(voice));
    EXPECT_GT(engine.audio().Position(voice), 0.0);
}

}  // namespace
}  // namespace ac
