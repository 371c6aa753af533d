// Audio sources living in scenes: the engine's frame loop, object
// activation, cloning, destruction and scene changes.

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "support/temp_folder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace ac {
namespace {

using test::TempFolder;
using testing::ConstantClip;
using testing::FirstSound;
using testing::Left;
using testing::SoundingFrames;

constexpr int kRate = 48000;
constexpr int kFps = 100;
constexpr int kFramesPerStep = kRate / kFps;

// Steps the mixer by exactly one frame's audio at the start of every frame,
// as a headless run does, and keeps what it mixed.
class MixingBackend : public Backend {
public:
    explicit MixingBackend(std::vector<float>& heard) : heard_(heard) {}
    std::string_view name() const override { return "audio-test"; }
    void Attach(Engine& engine) override { engine_ = &engine; }
    void Detach() override { engine_ = nullptr; }
    double WaitForNextFrame(const Time&) override {
        const std::size_t at = heard_.size();
        heard_.resize(at + kFramesPerStep * 2);
        engine_->audio().Mix(heard_.data() + at, kFramesPerStep);
        now_ += 1.0 / kFps;
        return 1.0 / kFps;
    }
    double Now() const override { return now_; }
    void PollEvents(Input&) override {}
    void SetInputScript(const InputScript&) override {}
    void Render(Engine&) override {}
    ScreenState ApplyScreen(const ScreenState& wanted) override { return wanted; }
    void OpenURL(const std::string&) override {}

private:
    std::vector<float>& heard_;
    Engine* engine_ = nullptr;
    double now_ = 0.0;
};

// Sets a source's volume in its OnUpdate, as the vocal fade does.
class Fader : public BehaviourOf<Fader> {
public:
    Ref<AudioSource> target;
    float to = 1.0f;
    bool armed = false;

protected:
    void OnUpdate() override {
        if (armed && target) target->volume = to;
    }
};

class SceneAudio : public ::testing::Test {
protected:
    SceneAudio() {
        EngineConfig config;
        config.backend = std::make_unique<MixingBackend>(heard);
        config.dataFolder = folder.path();
        config.openLogFile = false;
        config.seed = 1;
        config.sampleRate = kRate;
        engine = std::make_unique<Engine>(std::move(config));
        engine->scenes().Register("Stage", [this](Scene& scene) {
            GameObject& speaker = scene.CreateObject("Speaker");
            source = speaker.AddBehaviour<AudioSource>();
            source->clip = music;
            source->loop = true;
            fader = speaker.AddBehaviour<Fader>();
            fader->target = source;
        });
        engine->scenes().Register("Empty", [](Scene&) {});
        engine->scenes().LoadNow("Stage");
    }

    // Frames of output mixed during the last `steps` engine frames.
    std::vector<float> Run(int steps) {
        const std::size_t from = heard.size();
        for (int i = 0; i < steps; ++i) engine->Step();
        return std::vector<float>(heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end());
    }

    TempFolder folder;
    std::vector<float> heard;
    std::shared_ptr<AudioClip> music = ConstantClip(0.5f, kRate * 10);
    std::unique_ptr<Engine> engine;
    Ref<AudioSource> source;
    Ref<Fader> fader;
};

TEST_F(SceneAudio, SourcesPlayThroughTheEnginesMixer) {
    source->Play();
    const std::vector<float> out = Run(3);
    EXPECT_EQ(FirstSound(out), 0);
    EXPECT_EQ(SoundingFrames(out), 3 * kFramesPerStep);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 3.0f / kFps);
}

TEST_F(SceneAudio, VolumeSetDuringAFrameIsHeardFromTheNextMix) {
    source->Play();
    Run(2);
    fader->to = 0.5f;
    fader->armed = true;
    const std::vector<float> sameFrame = Run(1);  // mixed before this frame's updates
    EXPECT_EQ(Left(sameFrame, kFramesPerStep - 1), 0.5f);
    const std::vector<float> next = Run(1);
    EXPECT_FLOAT_EQ(Left(next, kFramesPerStep - 1), 0.25f);
}

TEST_F(SceneAudio, MuteFlagTakesEffectWithoutACall) {
    source->Play();
    Run(1);
    source->mute = true;
    Run(1);                                                 // handed to the mixer after this frame's updates
    EXPECT_LE(SoundingFrames(Run(1)), Mixer::kRampFrames);  // faded out
    EXPECT_EQ(FirstSound(Run(1)), -1);
    EXPECT_TRUE(source->isPlaying());
    source->mute = false;
    Run(1);
    EXPECT_EQ(Left(Run(1), kFramesPerStep - 1), 0.5f);
}

TEST_F(SceneAudio, DeactivatingTheObjectStopsTheSource) {
    source->Play();
    source->PlayOneShot(ConstantClip(0.25f, kRate));
    Run(2);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(FirstSound(Run(2)), -1);
    source->gameObject().SetActive(true);
    EXPECT_FALSE(source->isPlaying()) << "without playOnAwake it stays stopped";
}

TEST_F(SceneAudio, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
    GameObject& object = engine->scenes().current().CreateObject("Jingle");
    object.SetActive(false);
    Ref<AudioSource> jingle = object.AddBehaviour<AudioSource>();
    jingle->clip = ConstantClip(0.5f, kRate);
    jingle->playOnAwake = true;
    EXPECT_FALSE(jingle->isPlaying());
    object.SetActive(true);
    EXPECT_TRUE(jingle->isPlaying());
}

TEST_F(SceneAudio, CloneOfAPlayingSourceIsSilent) {
    source->Play();
    Run(1);
    Ref<GameObject> copy = Instantiate(source->gameObject());
    Ref<AudioSource> cloned = copy->GetBehaviour<AudioSource>();
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->clip, music);
    EXPECT_FALSE(cloned->isPlaying());
    EXPECT_EQ(engine->audio().voicesInUse(), 1);
    cloned->Play();
    EXPECT_EQ(engine->audio().voicesInUse(), 2);
}

TEST_F(SceneAudio, DestroyedSourceFreesItsVoice) {
    source->Play();
    Run(1);
    Destroy(source->gameObject());
    EXPECT_TRUE(source->isPlaying()) << "destruction waits for the end of the frame";
    Run(2);
    EXPECT_EQ(engine->audio().voicesInUse(), 0);
    EXPECT_EQ(FirstSound(Run(1)), -1);
}

TEST_F(SceneAudio, SceneChangeSilencesTheOldScenesSources) {
    source->Play();
    Run(1);
    engine->scenes().LoadScene("Empty");
    Run(2);
    EXPECT_EQ(FirstSound(Run(1)), -1);
    EXPECT_EQ(engine->audio().voicesInUse(), 0);
}

TEST_F(SceneAudio, SourceScheduledOnTheAudioClockStartsWithSimulatedTime) {
    Run(7);
    source->PlayScheduled(engine->audio().dspTime() + 0.5);
    EXPECT_TRUE(source->isPlaying());
    const std::vector<float> out = Run(kFps);
    EXPECT_EQ(FirstSound(out), kRate / 2);
}

}  // namespace
}  // namespace ac
