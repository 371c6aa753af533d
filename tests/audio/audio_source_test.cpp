#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <ostream>

#include "audio_test_util.h"
#include "platform/audio/audio_clip.h"

namespace ac {
namespace {

using testing::ConstantClip;
using testing::FirstSound;
using testing::Left;
using testing::MixFrames;
using testing::RampClip;
using testing::SoundingFrames;

constexpr int kRate = 48000;

// A source on its own mixer; the tests step the mixer by hand.
class SourceTest : public ::testing::Test {
protected:
    Mixer mixer{kRate};
    AudioSource source{mixer};
};

TEST_F(SourceTest, ScheduledSourceIsPlayingFromTheCallAndStartsOnTheFrame) {
    source.clip = ConstantClip(0.5f, 20000);
    MixFrames(mixer, 700, 512);
    source.PlayScheduled(mixer.dspTime() + 0.5f);  // the lead-in, as the chart start computes it
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    const std::vector<float> out = MixFrames(mixer, 30000, 512);
    EXPECT_EQ(FirstSound(out), 24000);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 6000.0f / kRate);
    MixFrames(mixer, 14000, 512);
    EXPECT_FALSE(source.isPlaying()) << "the clip has ended";
    EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(SourceTest, PauseKeepsThePositionAndPlayOrUnPauseResume) {
    const auto clip = RampClip(9000);
    source.clip = clip;
    source.Play();
    std::vector<float> heard = MixFrames(mixer, 3000, 512);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 3000.0f / kRate);
    EXPECT_EQ(FirstSound(MixFrames(mixer, 1000, 512)), -1);

    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    std::vector<float> more = MixFrames(mixer, 3000, 512);
    heard.insert(heard.end(), more.begin(), more.end());
    source.Pause();
    MixFrames(mixer, 100, 100);
    source.Play();  // on a paused source: resumes
    more = MixFrames(mixer, 3000, 512);
    heard.insert(heard.end(), more.begin(), more.end());

    for (std::size_t i = 0; i < 9000; ++i) ASSERT_EQ(Left(heard, i), clip->data()[i]) << i;
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceTest, PlayOnAPlayingSourceStartsOver) {
    const auto clip = RampClip(9000);
    source.clip = clip;
    source.Play();
    MixFrames(mixer, 2000, 500);
    source.Play();
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(Left(MixFrames(mixer, 1, 1), 0), clip->data()[0]);
}

TEST_F(SourceTest, TimeSetWhileStoppedIsWherePlayStarts) {
    const auto clip = RampClip(48000);
    source.clip = clip;
    source.SetTime(0.25f);
    EXPECT_EQ(source.time(), 0.25f);
    source.Play();
    EXPECT_EQ(source.time(), 0.25f);
    EXPECT_EQ(Left(MixFrames(mixer, 1, 1), 0), clip->data()[12000]);

    source.SetTime(0.75f);  // while playing: seeks
    EXPECT_EQ(source.time(), 0.75f);
    EXPECT_EQ(Left(MixFrames(mixer, 1, 1), 0), clip->data()[36000]);

    source.SetTime(5.0f);  // past the end: clamped to the length, so it ends
    MixFrames(mixer, 1, 1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceTest, EditorStyleStartThenPauseStandsAtZeroThenPlaysFromTheCursor) {
    const auto clip = RampClip(48000);
    source.clip = clip;
    source.Play();
    source.Pause();
    MixFrames(mixer, 1000, 500);
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_FALSE(source.isPlaying());
    source.SetTime(0.5f);  // cursor moved while paused
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Left(MixFrames(mixer, 1, 1), 0), clip->data()[24000]);
}

TEST_F(SourceTest, StopSilencesEverythingAndRewinds) {
    source.clip = ConstantClip(0.25f, 48000);
    source.Play();
    source.PlayOneShot(ConstantClip(0.25f, 48000));
    MixFrames(mixer, 1000, 500);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(FirstSound(MixFrames(mixer, 1000, 500)), -1);
    mixer.Update();
    EXPECT_EQ(mixer.voicesInUse(), 0);
}

TEST_F(SourceTest, OneShotPlaysOverTheClipScaledByTheSourceVolume) {
    source.clip = ConstantClip(0.25f, 4800);
    source.volume = 0.5f;
    source.Play();
    source.PlayOneShot(ConstantClip(0.5f, 480), 0.5f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f) << "a one-shot leaves the clip's time alone";
    const std::vector<float> out = MixFrames(mixer, 1000, 512);
    EXPECT_FLOAT_EQ(Left(out, 0), 0.25f * 0.5f + 0.5f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(Left(out, 480), 0.25f * 0.5f);
}

TEST_F(SourceTest, PauseHoldsOneShotsToo) {
    source.PlayOneShot(ConstantClip(0.5f, 1000));
    MixFrames(mixer, 400, 400);
    source.Pause();
    EXPECT_EQ(FirstSound(MixFrames(mixer, 1000, 500)), -1);
    source.UnPause();
    EXPECT_EQ(SoundingFrames(MixFrames(mixer, 1000, 500)), 600);
}

TEST_F(SourceTest, MutedSourceKeepsPlayingSilently) {
    source.clip = ConstantClip(0.5f, 4800);
    source.mute = true;
    source.Play();
    source.PlayOneShot(ConstantClip(0.5f, 480));
    EXPECT_EQ(FirstSound(MixFrames(mixer, 1000, 500)), -1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 1000.0f / kRate);
}

struct VolumeCase {
    float volume;
    float heard;  // of a 0.5 sample
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "volume " << c.volume; }

class SourceVolume : public SourceTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SourceVolume, IsClampedToTheUnitRange) {
    source.clip = ConstantClip(0.5f, 4800);
    source.volume = GetParam().volume;
    source.Play();
    EXPECT_FLOAT_EQ(Left(MixFrames(mixer, 10, 10), 5), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Volumes, SourceVolume,
                         ::testing::Values(VolumeCase{1.0f, 0.5f}, VolumeCase{0.3f, 0.15f}, VolumeCase{0.0f, 0.0f},
                                           VolumeCase{2.0f, 0.5f}, VolumeCase{-1.0f, 0.0f}));

// A group's level scales its sources' clips and one-shots on top of their own
// volume; a source of no group, or of another, is left alone.
TEST_F(SourceTest, AGroupLevelScalesItsSources) {
    AudioSource other{mixer};
    source.group = AudioGroup::Effects;
    other.group = AudioGroup::Music;
    source.clip = ConstantClip(0.5f, 4800);
    source.volume = 0.5f;
    other.clip = ConstantClip(0.25f, 4800);
    AudioSource::SetGroupVolume(AudioGroup::Effects, 0.5f);
    source.Play();
    other.Play();
    EXPECT_FLOAT_EQ(Left(MixFrames(mixer, 10, 10), 5), 0.5f * 0.5f * 0.5f + 0.25f);
    AudioSource::SetGroupVolume(AudioGroup::Effects, 1.0f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Effects), 1.0f);
}

TEST_F(SourceTest, AnotherClipStopsTheOldOne) {
    source.clip = ConstantClip(0.5f, 48000);
    source.Play();
    MixFrames(mixer, 100, 100);
    source.clip = ConstantClip(0.25f, 48000);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    source.Play();
    EXPECT_EQ(Left(MixFrames(mixer, 1, 1), 0), 0.25f) << "only the new clip sounds";
}

TEST_F(SourceTest, WithoutAClipNothingPlays) {
    source.Play();
    source.PlayScheduled(1.0);
    source.SetTime(1.0f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(mixer.voicesInUse(), 0);
}

TEST_F(SourceTest, CopyTakesTheFieldsButNotThePlayback) {
    source.clip = ConstantClip(0.5f, 48000);
    source.volume = 0.5f;
    source.loop = true;
    source.Play();
    AudioSource copy(source);
    EXPECT_EQ(copy.clip, source.clip);
    EXPECT_EQ(copy.volume, 0.5f);
    EXPECT_TRUE(copy.loop);
    EXPECT_FALSE(copy.isPlaying());
    copy.Stop();
    EXPECT_TRUE(source.isPlaying());
    copy.Play();
    EXPECT_FLOAT_EQ(Left(MixFrames(mixer, 10, 10), 5), 0.5f) << "both play, each at 0.5 of 0.5";
}

TEST_F(SourceTest, PauseDuringTheLeadInHoldsTheScheduledStart) {
    source.clip = ConstantClip(0.5f, 48000);
    source.PlayScheduled(mixer.dspTime() + 1.0);
    MixFrames(mixer, 12000, 512);
    source.Pause();  // the pause menu opens before the music began
    EXPECT_FALSE(source.isPlaying());
    MixFrames(mixer, 96000, 512);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(FirstSound(MixFrames(mixer, 48000, 512)), 36000);
}

TEST_F(SourceTest, TimeOfAResampledClipIsInClipSeconds) {
    source.clip = RampClip(22050, 22050);
    EXPECT_FLOAT_EQ(source.clip->length(), 1.0f);
    source.Play();
    MixFrames(mixer, 12000, 1000);
    EXPECT_FLOAT_EQ(source.time(), 0.25f);
    MixFrames(mixer, 36000, 1000);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceTest, LoopingClipKeepsPlaying) {
    source.clip = ConstantClip(0.5f, 1000);
    source.loop = true;
    source.Play();
    EXPECT_EQ(SoundingFrames(MixFrames(mixer, 5000, 512)), 5000);
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
}  // namespace ac
