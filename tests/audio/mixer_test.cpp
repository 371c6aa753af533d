#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <cmath>
#include <thread>

#include "audio_test_util.h"
#include "platform/files/log.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using testing::ConstantClip;
using testing::FirstSound;
using testing::Left;
using testing::MixFrames;
using testing::RampClip;
using testing::Right;
using testing::SoundingFrames;

constexpr int kRate = 48000;

// ---------------------------------------------------------------------------
// Scheduled starts are sample-accurate wherever they fall in a buffer.

struct ScheduleCase {
    int bufferSize;
    int framesBefore;  // mixed before scheduling, so the clock is not buffer-aligned
    int delay;         // frames from the clock at the call to the scheduled start
};
void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << "buffer " << c.bufferSize << ", " << c.framesBefore << " before, delay " << c.delay;
}

class ScheduledStart : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduledStart, FirstSampleLandsOnTheScheduledFrame) {
    const ScheduleCase c = GetParam();
    Mixer mixer(kRate);
    MixFrames(mixer, c.framesBefore, c.bufferSize);
    const double at = mixer.dspTime() + static_cast<double>(c.delay) / kRate;

    VoiceHandle voice = mixer.Play(ConstantClip(0.5f, 4000), {.dspTime = at});
    EXPECT_TRUE(mixer.IsPlaying(voice)) << "a scheduled voice counts as playing from the call";
    EXPECT_EQ(mixer.Position(voice), 0.0);

    const std::vector<float> out = MixFrames(mixer, c.delay + 3000, c.bufferSize);
    ASSERT_EQ(FirstSound(out), c.delay);
    EXPECT_EQ(Left(out, static_cast<std::size_t>(c.delay)), 0.5f);
    EXPECT_EQ(Right(out, static_cast<std::size_t>(c.delay)), 0.5f);
    EXPECT_EQ(SoundingFrames(out), 3000);
}

INSTANTIATE_TEST_SUITE_P(BuffersAndOffsets, ScheduledStart,
                         ::testing::Values(ScheduleCase{256, 0, 0}, ScheduleCase{256, 0, 1}, ScheduleCase{256, 0, 255},
                                           ScheduleCase{256, 0, 256}, ScheduleCase{256, 0, 257},
                                           ScheduleCase{256, 100, 156}, ScheduleCase{256, 100, 5000},
                                           ScheduleCase{512, 0, 511}, ScheduleCase{512, 512, 512},
                                           ScheduleCase{512, 37, 1024 + 13}, ScheduleCase{1000, 0, 999},
                                           ScheduleCase{1000, 0, 1000}, ScheduleCase{1000, 250, 750},
                                           ScheduleCase{1000, 999, 1}, ScheduleCase{1000, 3, 48000}),
                         [](const auto& info) {
                             return "buffer" + std::to_string(info.param.bufferSize) + "_before" +
                                    std::to_string(info.param.framesBefore) + "_delay" +
                                    std::to_string(info.param.delay);
                         });

TEST(Mixer, StartInThePastBeginsWithTheNextBuffer) {
    Mixer mixer(kRate);
    MixFrames(mixer, 1000, 500);
    mixer.Play(ConstantClip(0.5f, 100), {.dspTime = 0.001});
    const std::vector<float> out = MixFrames(mixer, 500, 500);
    EXPECT_EQ(FirstSound(out), 0);
    EXPECT_EQ(SoundingFrames(out), 100);
}

TEST(Mixer, ClockCountsFramesMixed) {
    Mixer mixer(kRate);
    EXPECT_EQ(mixer.dspTime(), 0.0);
    MixFrames(mixer, 12000, 1000);
    MixFrames(mixer, 77, 77);
    EXPECT_EQ(mixer.framesMixed(), 12077);
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 12077.0 / kRate);
}

// ---------------------------------------------------------------------------
// Pause, resume, seek and the end of a clip.

class PauseResume : public ::testing::TestWithParam<int> {};

TEST_P(PauseResume, ResumedVoiceContinuesFromWhereItPaused) {
    const int buffer = GetParam();
    Mixer mixer(kRate);
    const auto clip = RampClip(6000);
    VoiceHandle voice = mixer.Play(clip, {});

    std::vector<float> heard = MixFrames(mixer, 2000, buffer);
    mixer.Pause(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.State(voice), VoiceState::Paused);
    const std::vector<float> paused = MixFrames(mixer, 1500, buffer);
    EXPECT_EQ(FirstSound(paused), -1);
    EXPECT_DOUBLE_EQ(mixer.Position(voice), 2000.0 / kRate);

    mixer.Resume(voice);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    const std::vector<float> rest = MixFrames(mixer, 5000, buffer);
    heard.insert(heard.end(), rest.begin(), rest.end());

    // Without the pause, the clip is heard whole and in order: every sample once.
    const std::span<const float> samples = clip->data();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(Left(heard, i), samples[i]) << "frame " << i;
    }
    EXPECT_EQ(SoundingFrames(heard), 6000);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
}

INSTANTIATE_TEST_SUITE_P(Buffers, PauseResume, ::testing::Values(256, 512, 1000, 333));

TEST(Mixer, PausingAScheduledVoiceHoldsTheRestOfItsWait) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(ConstantClip(0.5f, 100), {.dspTime = 1000.0 / kRate});
    MixFrames(mixer, 400, 400);
    mixer.Pause(voice);
    EXPECT_EQ(FirstSound(MixFrames(mixer, 2000, 256)), -1);
    mixer.Resume(voice);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(FirstSound(MixFrames(mixer, 1000, 256)), 600);
}

TEST(Mixer, PlayThenPauseAtOnceStandsAtTheStart) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(ConstantClip(0.5f, 100), {});
    mixer.Pause(voice);
    EXPECT_EQ(FirstSound(MixFrames(mixer, 500, 500)), -1);
    EXPECT_EQ(mixer.Position(voice), 0.0);
    mixer.Resume(voice);
    EXPECT_EQ(SoundingFrames(MixFrames(mixer, 500, 500)), 100);
}

TEST(Mixer, SeekIsSeenAtOnceAndHeardFromTheNextBuffer) {
    Mixer mixer(kRate);
    const auto clip = RampClip(48000);
    VoiceHandle voice = mixer.Play(clip, {});
    MixFrames(mixer, 512, 512);
    mixer.Seek(voice, 0.5);
    EXPECT_DOUBLE_EQ(mixer.Position(voice), 0.5);
    const std::vector<float> out = MixFrames(mixer, 10, 10);
    EXPECT_EQ(Left(out, 0), clip->data()[24000]);
    EXPECT_DOUBLE_EQ(mixer.Position(voice), (24000.0 + 10.0) / kRate);

    mixer.Seek(voice, 99.0);  // past the end: clamped, and the voice ends
    MixFrames(mixer, 10, 10);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
    EXPECT_DOUBLE_EQ(mixer.Position(voice), 1.0);
}

TEST(Mixer, StartPositionAndLoop) {
    Mixer mixer(kRate);
    const auto clip = RampClip(100);
    VoiceHandle voice = mixer.Play(clip, {.position = 40.0 / kRate, .loop = true});
    const std::vector<float> out = MixFrames(mixer, 350, 128);
    for (std::size_t i = 0; i < 350; ++i) ASSERT_EQ(Left(out, i), clip->data()[(40 + i) % 100]) << i;
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_DOUBLE_EQ(mixer.Position(voice), ((40 + 350) % 100) / double(kRate));

    mixer.SetLoop(voice, false);
    const std::vector<float> tail = MixFrames(mixer, 200, 128);
    EXPECT_EQ(SoundingFrames(tail), 10);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
}

TEST(Mixer, VoiceIsPlayingUntilItsClipEnds) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(ConstantClip(0.5f, 1000), {});
    MixFrames(mixer, 999, 333);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    MixFrames(mixer, 1, 1);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
    mixer.Resume(voice);
    mixer.Seek(voice, 0.0);
    EXPECT_EQ(FirstSound(MixFrames(mixer, 100, 100)), -1) << "an ended voice stays ended";
}

TEST(Mixer, StoppedHandleIsRefusedEvenAfterItsVoiceIsReused) {
    Mixer mixer(kRate);
    VoiceHandle first = mixer.Play(ConstantClip(0.25f, 10000), {});
    mixer.Stop(first);
    EXPECT_EQ(mixer.State(first), VoiceState::None);
    MixFrames(mixer, 256, 256);
    VoiceHandle second = mixer.Play(ConstantClip(0.5f, 10000), {});
    EXPECT_EQ(second.index, first.index) << "the let-go voice is reused";
    mixer.Pause(first);
    mixer.Stop(first);
    mixer.SetVolume(first, 0.0f);
    const std::vector<float> out = MixFrames(mixer, 256, 256);
    EXPECT_EQ(Left(out, 255), 0.5f);
    EXPECT_TRUE(mixer.IsPlaying(second));
}

// ---------------------------------------------------------------------------
// Levels: voice volume, one-shots over a track, the master parameter.

TEST(Mixer, OneShotPlaysOverAPlayingClip) {
    Mixer mixer(kRate);
    VoiceHandle track = mixer.Play(ConstantClip(0.25f, 4000), {});
    MixFrames(mixer, 1000, 512);
    VoiceHandle shot = mixer.Play(ConstantClip(0.5f, 500), {.volume = 0.5f, .releaseWhenDone = true});
    EXPECT_TRUE(mixer.IsPlaying(shot));
    const std::vector<float> out = MixFrames(mixer, 1000, 512);
    EXPECT_EQ(Left(out, 0), 0.25f + 0.25f);
    EXPECT_EQ(Right(out, 499), 0.25f + 0.25f);
    EXPECT_EQ(Left(out, 500), 0.25f);
    EXPECT_TRUE(mixer.IsPlaying(track));
    EXPECT_EQ(mixer.State(shot), VoiceState::None) << "a finished one-shot frees itself";
    mixer.Update();
    EXPECT_EQ(mixer.voicesInUse(), 1);
}

struct LevelCase {
    float volume;
    float expected;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "volume " << c.volume; }

class VoiceVolume : public ::testing::TestWithParam<LevelCase> {};

TEST_P(VoiceVolume, AppliesAfterTheRamp) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(ConstantClip(0.5f, 48000), {});
    MixFrames(mixer, 256, 256);
    mixer.SetVolume(voice, GetParam().volume);
    const std::vector<float> out = MixFrames(mixer, 1024, 256);
    EXPECT_FLOAT_EQ(Left(out, Mixer::kRampFrames), GetParam().expected);
    EXPECT_FLOAT_EQ(Right(out, 1023), GetParam().expected);
    // The change is ramped, never a jump.
    for (std::size_t i = 1; i < 1024; ++i) ASSERT_LE(std::abs(Left(out, i) - Left(out, i - 1)), 0.01f) << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, VoiceVolume,
                         ::testing::Values(LevelCase{1.0f, 0.5f}, LevelCase{0.5f, 0.25f}, LevelCase{0.0f, 0.0f},
                                           LevelCase{1.5f, 0.75f}));

TEST(Mixer, VolumeGivenAtTheStartSoundsFromTheFirstSample) {
    Mixer mixer(kRate);
    mixer.Play(ConstantClip(0.5f, 100), {.dspTime = 10.0 / kRate, .volume = 0.0f});
    VoiceHandle loud = mixer.Play(ConstantClip(0.5f, 100), {.dspTime = 10.0 / kRate, .volume = 0.5f});
    const std::vector<float> out = MixFrames(mixer, 200, 64);
    EXPECT_EQ(FirstSound(out), 10);
    EXPECT_EQ(Left(out, 10), 0.25f);
    EXPECT_EQ(mixer.State(loud), VoiceState::Ended);
}

struct DbCase {
    float db;
    float gain;
};
void PrintTo(const DbCase& c, std::ostream* os) { *os << c.db << " dB"; }

class MasterVolume : public ::testing::TestWithParam<DbCase> {};

TEST_P(MasterVolume, DecibelParameterScalesTheOutput) {
    Mixer mixer(kRate);
    ASSERT_TRUE(mixer.SetFloat("MainVolume", GetParam().db));
    float db = 123.0f;
    ASSERT_TRUE(mixer.GetFloat("MainVolume", db));
    EXPECT_EQ(db, GetParam().db);
    mixer.Play(ConstantClip(0.5f, 48000), {});
    const std::vector<float> out = MixFrames(mixer, 1000, 500);
    EXPECT_NEAR(Left(out, 999), 0.5f * GetParam().gain, 1e-6);
    EXPECT_NEAR(Right(out, 500), 0.5f * GetParam().gain, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Decibels, MasterVolume,
                         ::testing::Values(DbCase{0.0f, 1.0f}, DbCase{-6.0206f, 0.5f}, DbCase{-20.0f, 0.1f},
                                           DbCase{1.0f, 1.1220185f}, DbCase{-23.7f, 0.0653131f},
                                           DbCase{-79.9f, 1.0116e-4f}, DbCase{-80.0f, 0.0f}, DbCase{-999.0f, 0.0f}));

TEST(Mixer, MasterParameterNamesAreChecked) {
    Mixer mixer(kRate);
    float db = 5.0f;
    EXPECT_TRUE(mixer.GetFloat("MainVolume", db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("mainvolume", db));
    EXPECT_FALSE(mixer.SetFloat("MainVolume", std::nanf("")));
    EXPECT_TRUE(mixer.GetFloat("MainVolume", db));
    EXPECT_EQ(db, 0.0f);
}

TEST(Mixer, OddLevelsNeverPutNaNsOrBlastsIntoTheOutput) {
    Mixer mixer(kRate);
    EXPECT_FALSE(mixer.SetFloat("MainVolume", HUGE_VALF));
    EXPECT_TRUE(mixer.SetFloat("MainVolume", 60.0f));  // sounds as +20 dB
    float db = 0.0f;
    mixer.GetFloat("MainVolume", db);
    EXPECT_EQ(db, 60.0f);
    mixer.Play(ConstantClip(0.01f, 1000), {});
    VoiceHandle odd = mixer.Play(ConstantClip(0.5f, 1000), {.volume = std::nanf("")});
    const std::vector<float> out = MixFrames(mixer, 500, 500);
    EXPECT_FLOAT_EQ(Left(out, 100), 0.1f);
    mixer.SetVolume(odd, -2.0f);
    EXPECT_FLOAT_EQ(Right(MixFrames(mixer, 500, 500), 499), 0.1f);
    EXPECT_TRUE(mixer.SetFloat("MainVolume", -HUGE_VALF));
    MixFrames(mixer, 200, 200);
    EXPECT_EQ(Left(MixFrames(mixer, 100, 100), 50), 0.0f);
}

TEST(Mixer, SilencedMasterComesBackWhenRaised) {
    Mixer mixer(kRate);
    mixer.SetFloat("MainVolume", -999.0f);
    mixer.Play(ConstantClip(0.5f, 48000), {});
    EXPECT_EQ(FirstSound(MixFrames(mixer, 1000, 256)), -1);
    mixer.SetFloat("MainVolume", 0.0f);
    const std::vector<float> out = MixFrames(mixer, 1000, 256);
    EXPECT_GT(Left(out, 1), 0.0f);
    EXPECT_EQ(Left(out, 999), 0.5f);
}

// The master bus limiter. Each case mixes loud sounds over a quiet bed and
// checks that the output never leaves full scale and never flips sign
// against the plain sum (a wrap), that it is the sum times one gain that
// falls at once but rises only slowly (hard clipping would flatten the
// loud half waves of a square more than the quiet ones: a gain that jumps
// up and down with the wave, heard as a crack), that the bed before the
// burst passes untouched, and that the bed comes back to its own level.
struct LimiterCase {
    const char* name;
    int tracks;        // loud tracks started together
    float level;       // their sample value; a square wave of this height
    int squarePeriod;  // frames per half wave; 0: constant
    float masterDb;
    int burstFrames;  // how long the loud tracks last
};
void PrintTo(const LimiterCase& c, std::ostream* os) { *os << c.name; }

class Limiter : public ::testing::TestWithParam<LimiterCase> {};

std::shared_ptr<AudioClip> SquareClip(float level, int halfPeriod, int frames) {
    std::vector<float> samples(static_cast<std::size_t>(frames), level);
    if (halfPeriod > 0) {
        for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = (i / halfPeriod) % 2 ? -level : level;
    }
    return AudioClip::FromSamples("square", 1, kRate, std::move(samples));
}

TEST_P(Limiter, LoudMixesStayInsideFullScaleWithoutFlippingSign) {
    const LimiterCase c = GetParam();
    Mixer mixer(kRate);
    ASSERT_TRUE(mixer.SetFloat("MainVolume", c.masterDb));
    const float master = DecibelsToGain(c.masterDb);
    const float bed = 0.25f / master;        // sounds at 0.25 whatever the master
    const int before = 2000, after = kRate;  // 1 s for the limiter to let go
    mixer.Play(ConstantClip(bed, before + c.burstFrames + after), {});
    const double burstAt = static_cast<double>(before) / kRate;
    for (int t = 0; t < c.tracks; ++t) {
        mixer.Play(SquareClip(c.level, c.squarePeriod, c.burstFrames), {.dspTime = burstAt, .releaseWhenDone = true});
    }
    const std::vector<float> out = MixFrames(mixer, before + c.burstFrames + after, 480);

    for (int i = 0; i < before; ++i) {
        ASSERT_EQ(Left(out, static_cast<std::size_t>(i)), 0.25f) << "frame " << i;
    }
    float loudest = 0.0f;
    float lastGain = 1.0f;
    for (int i = 0; i < c.burstFrames; ++i) {
        const std::size_t f = static_cast<std::size_t>(before + i);
        const float wave = c.squarePeriod > 0 && (i / c.squarePeriod) % 2 ? -c.level : c.level;
        const float sum = (bed + static_cast<float>(c.tracks) * wave) * master;
        ASSERT_LE(std::fabs(Left(out, f)), Mixer::kCeiling) << "frame " << i;
        ASSERT_EQ(Left(out, f), Right(out, f));
        ASSERT_NE(sum, 0.0f);
        ASSERT_EQ(std::signbit(Left(out, f)), std::signbit(sum)) << "frame " << i << " wrapped";
        const float gain = Left(out, f) / sum;
        ASSERT_LE(gain, lastGain + 2e-3f) << "frame " << i << ": the gain jumps back up";
        lastGain = gain;
        loudest = std::max(loudest, std::fabs(Left(out, f)));
    }
    EXPECT_GT(loudest, 0.9f) << "the burst is brought down to full scale, not far below it";
    EXPECT_NEAR(Left(out, out.size() / 2 - 1), 0.25f, 1e-4f) << "the bed is back at its level";
}

INSTANTIATE_TEST_SUITE_P(WorstCases, Limiter,
                         ::testing::Values(LimiterCase{"TwoFullScaleTracks", 2, 1.0f, 0, 0.0f, 4800},
                                           LimiterCase{"TwoFullScaleSquares", 2, 1.0f, 55, 0.0f, 4800},
                                           LimiterCase{"ManyOneShots", Mixer::kMaxVoices - 1, 0.8f, 0, 0.0f, 600},
                                           LimiterCase{"ManySquareOneShotsAtFullVolume", 100, 0.6f, 24, Mixer::kMaxDb,
                                                       1200},
                                           LimiterCase{"OneTrackAtFullVolume", 1, 0.9f, 100, Mixer::kMaxDb, 9600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, LimiterLeavesMixesBelowFullScaleUntouched) {
    Mixer mixer(kRate);
    // Two tracks whose sum peaks just under full scale, at unity master.
    mixer.Play(RampClip(4000), {.volume = 0.5f});
    mixer.Play(RampClip(4000), {.volume = 0.49f});
    const std::vector<float> out = MixFrames(mixer, 4000, 512);
    for (std::size_t i = 0; i < 4000; ++i) {
        const float ramp = static_cast<float>(i + 1) / 4000.0f;
        ASSERT_EQ(Left(out, i), ramp * 0.5f + ramp * 0.49f) << i;
    }
}

TEST(Mixer, StereoClipKeepsItsSides) {
    Mixer mixer(kRate);
    mixer.Play(AudioClip::FromSamples("lr", 2, kRate, {0.1f, -0.2f, 0.3f, -0.4f}), {});
    const std::vector<float> out = MixFrames(mixer, 3, 3);
    EXPECT_EQ(Left(out, 0), 0.1f);
    EXPECT_EQ(Right(out, 0), -0.2f);
    EXPECT_EQ(Left(out, 1), 0.3f);
    EXPECT_EQ(Right(out, 1), -0.4f);
    EXPECT_EQ(Left(out, 2), 0.0f);
}

// ---------------------------------------------------------------------------
// Clips of other rates play at their own speed.

struct RateCase {
    int clipRate;
    int clipFrames;
    int outputFrames;  // what the clip lasts at 48 kHz
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.clipFrames << " frames at " << c.clipRate << " Hz"; }

class Resampling : public ::testing::TestWithParam<RateCase> {};

TEST_P(Resampling, ClipLastsItsOwnLengthAndPositionIsInClipSeconds) {
    const RateCase c = GetParam();
    Mixer mixer(kRate);
    const auto clip = RampClip(c.clipFrames, c.clipRate);
    VoiceHandle voice = mixer.Play(clip, {});

    const int half = c.outputFrames / 2;
    const std::vector<float> first = MixFrames(mixer, half, 512);
    EXPECT_NEAR(mixer.Position(voice), static_cast<double>(half) / kRate, 1e-9);
    // The ramp rises by 1 / clipFrames per clip frame: the output follows the
    // clip's own time. (Its first frames ring a little: the converter is band-
    // limited, and the clip jumps out of silence.)
    for (int n = 97; n < half; n += 97) {
        const double clipFrame = static_cast<double>(n) * c.clipRate / kRate;
        ASSERT_NEAR(Left(first, static_cast<std::size_t>(n)), (clipFrame + 1.0) / c.clipFrames, 2e-5) << n;
    }
    const std::vector<float> rest = MixFrames(mixer, c.outputFrames, 512);
    EXPECT_EQ(SoundingFrames(first) + SoundingFrames(rest), c.outputFrames);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
}

INSTANTIATE_TEST_SUITE_P(Rates, Resampling,
                         ::testing::Values(RateCase{22050, 22050, 48000}, RateCase{44100, 4410, 4800},
                                           RateCase{96000, 9600, 4800}, RateCase{8000, 800, 4800},
                                           RateCase{48000, 4800, 4800}));

TEST(Mixer, SeekOnAResampledClipIsExactInClipSeconds) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(RampClip(22050, 22050), {.position = 0.25});
    EXPECT_DOUBLE_EQ(mixer.Position(voice), 0.25);
    MixFrames(mixer, 4800, 480);
    EXPECT_NEAR(mixer.Position(voice), 0.35, 1e-12);
}

// A clip converted once keeps its tones: a 44.1 kHz sine played at 48 kHz
// matches the same sine made at 48 kHz, in phase from the first frame.
TEST(Mixer, ConvertedClipKeepsItsTonesAndPhase) {
    auto sine = [](int rate, int frames) {
        std::vector<float> s(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
            s[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / rate));
        return s;
    };
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(AudioClip::FromSamples("sine", 1, 44100, sine(44100, 44100)), {});
    const std::vector<float> out = MixFrames(mixer, kRate, 512);
    const std::vector<float> want = sine(kRate, kRate);
    double signal = 0.0, error = 0.0;
    for (std::size_t i = 2400; i + 2400 < want.size(); ++i) {
        signal += double(want[i]) * want[i];
        error += std::pow(double(Left(out, i)) - want[i], 2.0);
    }
    EXPECT_GT(10.0 * std::log10(signal / error), 80.0) << "signal over error, dB";
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
    EXPECT_DOUBLE_EQ(mixer.Position(voice), 1.0);
}

// A mixer nobody listens to keeps every voice's time exactly as a listening
// one does, without reading a sample.
TEST(Mixer, WithoutAListenerVoicesKeepExactTime) {
    Mixer heard(kRate), unheard(kRate);
    unheard.SetListening(false);
    std::vector<VoiceHandle> a, b;
    for (Mixer* m : {&heard, &unheard}) {
        auto& v = m == &heard ? a : b;
        v.push_back(m->Play(RampClip(3000), {.dspTime = 1000.0 / kRate}));
        v.push_back(m->Play(RampClip(2205, 22050), {.position = 0.01, .loop = true}));
        v.push_back(m->Play(ConstantClip(0.5f, 700), {.startPaused = true}));
    }
    std::vector<float> out(333 * 2);
    for (int buffer = 0; buffer < 30; ++buffer) {
        if (buffer == 5) {
            heard.Resume(a[2]);
            unheard.Resume(b[2]);
        }
        if (buffer == 9) {
            heard.Seek(a[1], 0.05);
            unheard.Seek(b[1], 0.05);
        }
        heard.Mix(out.data(), 333);
        unheard.Mix(nullptr, 333);
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(heard.State(a[i]), unheard.State(b[i])) << "voice " << i << ", buffer " << buffer;
            ASSERT_DOUBLE_EQ(heard.Position(a[i]), unheard.Position(b[i])) << "voice " << i << ", buffer " << buffer;
        }
    }
    EXPECT_EQ(heard.State(a[0]), VoiceState::Ended);
    EXPECT_EQ(heard.framesMixed(), unheard.framesMixed());
}

TEST(Mixer, WithoutAListenerAFileClipIsNeverDecoded) {
    test::TempFolder folder;
    testing::WriteWav(folder.path() / "tone.wav", {.channels = 1, .rate = 44100}, std::vector<float>(4410, 0.25f));
    const auto clip = AudioClip::FromFile(folder.path() / "tone.wav", "tone");
    Mixer mixer(kRate);
    mixer.SetListening(false);
    VoiceHandle voice = mixer.Play(clip, {});
    mixer.Mix(nullptr, 4799);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Mix(nullptr, 1);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
}

// ---------------------------------------------------------------------------
// Voice pool and threads.

TEST(Mixer, RunningOutOfVoicesDropsTheSoundWithALogLine) {
    Mixer mixer(kRate);
    const auto clip = ConstantClip(0.01f, 100000);
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < Mixer::kMaxVoices; ++i) voices.push_back(mixer.Play(clip, {}));
    LogCapture log;
    EXPECT_FALSE(mixer.Play(clip, {}));
    EXPECT_TRUE(log.Contains("voices"));
    mixer.Stop(voices[7]);
    EXPECT_FALSE(mixer.Play(clip, {})) << "the audio thread has not let go of it yet";
    MixFrames(mixer, 64, 64);
    EXPECT_TRUE(mixer.Play(clip, {}));
}

TEST(Mixer, NullClipGivesNoVoice) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(nullptr, {});
    EXPECT_FALSE(voice);
    EXPECT_EQ(mixer.State(voice), VoiceState::None);
    EXPECT_EQ(mixer.Position(voice), 0.0);
}

TEST(Mixer, ManyCommandsBetweenMixesAreAllAppliedInOrder) {
    Mixer mixer(kRate);
    VoiceHandle voice = mixer.Play(RampClip(48000), {});
    for (int i = 0; i < 5000; ++i) {  // far more than the command queue holds
        mixer.Pause(voice);
        mixer.Resume(voice);
        mixer.Seek(voice, (i % 100) / 1000.0);
    }
    mixer.Seek(voice, 0.5);
    EXPECT_DOUBLE_EQ(mixer.Position(voice), 0.5) << "queries answer at once";
    for (int i = 0; i < 20; ++i) {
        mixer.Update();
        MixFrames(mixer, 16, 16);
    }
    // The last seek came after everything else: the voice now plays on from
    // 0.5 s, and what it reports is what it plays.
    const double position = mixer.Position(voice);
    EXPECT_GT(position, 0.5);
    EXPECT_LE(position, 0.5 + 20 * 16.0 / kRate);
    const std::vector<float> out = MixFrames(mixer, 256, 256);
    EXPECT_EQ(Left(out, 0), mixer.Clip(voice)->data()[static_cast<std::size_t>(std::llround(position * kRate))]);
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

// ---------------------------------------------------------------------------
// The heard position: what the mixer has mixed less what the device still
// holds, by a fixed latency or by the frame a backend says is sounding.

struct HeardCase {
    const char* name;
    double latency;     // SetOutputLatency
    double heardFrame;  // SetHeardFrame; NaN: not set
    int mixed;          // frames mixed, from the voice's start at frame 0
    double expected;    // seconds into the clip
};
void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class HeardPosition : public ::testing::TestWithParam<HeardCase> {};

TEST_P(HeardPosition, IsThePositionLessWhatIsNotHeardYet) {
    const HeardCase c = GetParam();
    Mixer mixer(kRate);
    mixer.SetOutputLatency(c.latency);
    if (!std::isnan(c.heardFrame)) mixer.SetHeardFrame(c.heardFrame);
    VoiceHandle voice = mixer.Play(ConstantClip(0.5f, kRate), {.dspTime = 0.0});
    MixFrames(mixer, c.mixed, 480);
    EXPECT_NEAR(mixer.HeardPosition(voice), c.expected, 1e-12);
    // The voice started on the clock's frame 0: the heard clock is where it is.
    EXPECT_NEAR(mixer.heardDspTime(), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(LatencyOrSoundingFrame, HeardPosition,
                         ::testing::Values(HeardCase{"lockstep", 0.0, std::nan(""), 4800, 0.1},
                                           HeardCase{"fixed latency", 0.01, std::nan(""), 4800, 0.09},
                                           HeardCase{"sounding frame", 0.01, 4000.0, 4800, 4000.0 / kRate},
                                           HeardCase{"sounding frame between frames", 0.0, 4320.5, 4800,
                                                     4320.5 / kRate},
                                           HeardCase{"before the voice's start", 0.0, -480.0, 960, -0.01}));

// The position and the clock it is measured against come from the same mixed
// buffer, however the reads fall against an audio thread that mixes busily:
// with the sounding frame held still, the heard position of a voice started
// at frame 0 is that frame's time whatever has been mixed since. Many voices
// make each mix long, so a read that took one buffer's position and another's
// clock would be caught.
TEST(Mixer, HeardPositionNeverMixesTwoBuffers) {
    Mixer mixer(kRate);
    constexpr double kHeard = 1234.0;
    mixer.SetHeardFrame(kHeard);
    const auto track = ConstantClip(0.01f, 20 * kRate);
    VoiceHandle voice = mixer.Play(track, {.dspTime = 0.0});
    for (int i = 0; i < 40; ++i) mixer.Play(track, {.dspTime = 0.0, .volume = 0.01f});
    MixFrames(mixer, 256, 256);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> out(256 * 2);
        while (mixer.framesMixed() < 19 * kRate) mixer.Mix(out.data(), 256);
        done.store(true);
    });
    long reads = 0;
    double worst = 0.0;
    while (!done.load()) {
        worst = std::max(worst, std::fabs(mixer.HeardPosition(voice) - kHeard / kRate));
        ++reads;
    }
    audio.join();
    EXPECT_GT(reads, 1000);
    EXPECT_LT(worst, 1e-9);
}

// An audio thread mixes while the main thread plays, pauses, seeks and asks;
// run under the sanitizers this catches unsynchronised state.
TEST(Mixer, ControlWhileTheAudioThreadMixes) {
    Mixer mixer(kRate);
    std::atomic<bool> running{true};
    std::atomic<long> buffers{0};
    std::thread audio([&] {
        std::vector<float> out(256 * 2);
        while (running.load()) {
            mixer.Mix(out.data(), 256);
            buffers.fetch_add(1);
            std::this_thread::yield();
        }
    });
    const auto track = RampClip(20000);
    const auto shot = ConstantClip(0.1f, 300);
    VoiceHandle voice = mixer.Play(track, {.loop = true});
    for (int i = 0; i < 3000; ++i) {
        mixer.Play(shot, {.volume = 0.5f, .releaseWhenDone = true});
        if (i % 3 == 0) mixer.Pause(voice);
        if (i % 3 == 1) mixer.Resume(voice);
        if (i % 7 == 0) mixer.Seek(voice, 0.1);
        mixer.SetVolume(voice, (i % 10) / 10.0f);
        const double position = mixer.Position(voice);
        ASSERT_GE(position, 0.0);
        ASSERT_LE(position, track->length());
        (void)mixer.dspTime();
        if (i % 50 == 0) mixer.Update();
    }
    mixer.Stop(voice);
    // The one-shots end and the audio thread lets go of every voice.
    for (long spins = 0; mixer.voicesInUse() > 0 && spins < 50'000'000; ++spins) {
        mixer.Update();
        std::this_thread::yield();
    }
    EXPECT_GT(buffers.load(), 0);
    running.store(false);
    audio.join();
    EXPECT_EQ(mixer.voicesInUse(), 0);
}

}  // namespace
}  // namespace ac
