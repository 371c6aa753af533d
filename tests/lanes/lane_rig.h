#pragma once
// A headless engine and a small lane set-up for the lanes and playback tests:
// one side's lane controller with its receptors, spawn marker, templates,
// emitters, a character, a score keeper and, for the spawner tests, a chart
// spawner with tiny generated clips.

#include "core/chart.h"
#include "core/chart_file.h"
#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"
#include "stage/character_sprite_data.h"
#include "support/scene_harness.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ac::test {

// An engine on the headless backend (120 frames per second unless told),
// over the shared scene harness.
class HeadlessGame {
public:
    explicit HeadlessGame(int fps = 120, Options options = {}) : harness_(MakeOptions(fps, std::move(options))) {}

    Engine& engine() { return harness_.engine(); }
    SceneHarness& harness() { return harness_; }
    const std::filesystem::path& dataFolder() const { return harness_.dataFolder(); }

    // Builds a scene with `build` and loads it now.
    void Load(std::function<void(Scene&)> build) {
        const std::string name = "LanesTest" + std::to_string(loads_++);
        harness_.Register(name, std::move(build));
        harness_.Load(name);
    }

    void Step(int frames = 1) { harness_.Step(frames); }
    // Steps frames until game time reaches `seconds`.
    void RunUntil(double seconds) {
        while (harness_.time().time() + 1e-9 < seconds) harness_.Step();
    }

    // Writes a chart file where the resource store finds it under `path`.
    void WriteChart(const std::string& path, const Chart& chart) {
        const auto file = dataFolder() / "Resources" / (path + ".bytes");
        std::filesystem::create_directories(file.parent_path());
        const std::vector<std::uint8_t> bytes = WriteChartFile(chart);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    static HarnessOptions MakeOptions(int fps, Options options) {
        HarnessOptions o;
        o.fps = fps;
        o.options = std::move(options);
        return o;
    }

    SceneHarness harness_;
    int loads_ = 0;
};

// A silent mono clip of `seconds` at 1000 frames per second.
inline std::shared_ptr<AudioClip> SilentClip(float seconds, std::string name = "clip") {
    const auto frames = static_cast<std::size_t>(seconds * 1000.0f + 0.5f);
    return AudioClip::FromSamples(std::move(name), 1, 1000, std::vector<float>(frames, 0.0f));
}

// The receptors' x positions by lane (Up, Down, Left, Right) and the spawn
// marker's y: an arrow travels 10 units up to y = 0.
inline constexpr float kLaneX[4] = {0.5f, -0.5f, -1.5f, 1.5f};
inline constexpr float kSpawnY = -10.0f;

inline const char* kLaneTrigger(Direction dir, bool hit) {
    switch (dir) {
        case Direction::Up: return hit ? "Hit_Up" : "Miss_Up";
        case Direction::Down: return hit ? "Hit_Down" : "Miss_Down";
        case Direction::Left: return hit ? "Hit_Left" : "Miss_Left";
        default: return hit ? "Hit_Right" : "Miss_Right";
    }
}

template <class Side>
struct LaneRig {
    using Lanes = typename Side::Lanes;
    using Arrow = typename Side::Arrow;
    using Spawner = typename Side::Spawner;
    using Score = typename Side::Score;

    Ref<GameObject> root;
    Ref<Lanes> lanes;
    Ref<Score> score;
    Ref<VersusBar> bar;
    Ref<Spawner> spawner;
    Ref<AudioSource> vox;
    Ref<AudioSource> instruments;
    Ref<CharacterSpriteData> character;
    Ref<Animator> characterAnim;
    Ref<GameObject> activeChar;
    std::array<Ref<ParticleSystem>, 4> particles;  // by lane

    struct Options {
        int id = Side::kIsLeft ? 0 : 1;
        bool withBar = true;
        bool withSpawner = false;
        float voxSeconds = 10.0f;
        float instrumentsSeconds = 10.0f;
        std::vector<std::string> chartFiles;
    };

    // Builds everything in `scene`; the behaviours get their OnCreate after
    // the builder returns and their set-up in the first frame.
    void Build(Scene& scene, const Options& o) {
        GameObject& holder = scene.CreateObject("Templates");
        holder.SetActive(false);

        GameObject& lanesObj = scene.CreateObject(Side::kIsLeft ? "LanesLeft" : "LanesRight");
        root = Ref<GameObject>(&lanesObj);
        lanes = lanesObj.AddBehaviour<Lanes>();
        lanes->ID = o.id;
        lanes->Control = MakeControlList({ControlType::Keys});

        auto receptor = [&](const char* name, Direction lane) {
            GameObject& r = scene.CreateObject(name, &lanesObj);
            r.transform().SetLocalPosition(Vec3(kLaneX[LaneIndex(lane)], 0.0f, 0.0f));
            return Ref<GameObject>(&r);
        };
        lanes->RightArrow = receptor("RightArrow", Direction::Right);
        lanes->UpArrow = receptor("UpArrow", Direction::Down);
        lanes->DownArrow = receptor("DownArrow", Direction::Up);
        lanes->LeftArrow = receptor("LeftArrow", Direction::Left);
        GameObject& spawn = scene.CreateObject("Spawn", &lanesObj);
        spawn.transform().SetLocalPosition(Vec3(0.0f, kSpawnY, 0.0f));
        lanes->SpawnPosition = Ref<GameObject>(&spawn);

        auto plain = [&](const std::string& name) {
            GameObject& t = scene.CreateObject(name, &holder);
            t.AddBehaviour<Arrow>();
            t.AddBehaviour<SpriteRenderer>();
            return Ref<GameObject>(&t);
        };
        auto hold = [&](const std::string& name) {
            GameObject& t = scene.CreateObject(name, &holder);
            Ref<Arrow> a = t.AddBehaviour<Arrow>();
            a->Type = NoteType::Trail;
            t.AddBehaviour<SpriteRenderer>();
            Ref<LineRenderer> line = t.AddBehaviour<LineRenderer>();
            line->SetPositionCount(2);
            line->SetEnabled(false);
            a->Trail = line;
            return Ref<GameObject>(&t);
        };
        if constexpr (Side::kIsLeft) {
            lanes->ArrowTemplate = plain("Arrow");
            lanes->HoldNoteTemplate = hold("HoldNote");
        } else {
            lanes->LeftArrowTemplate = plain("LeftArrow");
            lanes->DownArrowTemplate = plain("DownArrow");
            lanes->UpArrowTemplate = plain("UpArrow");
            lanes->RightArrowTemplate = plain("RightArrow");
            lanes->LeftHoldNoteTemplate = hold("LeftHold");
            lanes->DownHoldNoteTemplate = hold("DownHold");
            lanes->UpHoldNoteTemplate = hold("UpHold");
            lanes->RightHoldNoteTemplate = hold("RightHold");
        }

        auto emitter = [&](const char* name) {
            GameObject& p = scene.CreateObject(name, &lanesObj);
            return p.AddBehaviour<ParticleSystem>();
        };
        lanes->RightArrowParticle = particles[LaneIndex(Direction::Right)] = emitter("RightFx");
        lanes->UpArrowParticle = particles[LaneIndex(Direction::Down)] = emitter("UpFx");
        lanes->DownArrowParticle = particles[LaneIndex(Direction::Up)] = emitter("DownFx");
        lanes->LeftArrowParticle = particles[LaneIndex(Direction::Left)] = emitter("LeftFx");

        GameObject& charObj = scene.CreateObject("Character");
        character = charObj.AddBehaviour<CharacterSpriteData>();
        characterAnim = charObj.AddBehaviour<Animator>();
        characterAnim->AddState(AnimatorState{"Idle", {}, true, "", ""});
        for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
            for (bool hit : {true, false}) {
                characterAnim->AddState(AnimatorState{kLaneTrigger(d, hit), {}, false, "", ""});
                characterAnim->AddTrigger(kLaneTrigger(d, hit), kLaneTrigger(d, hit));
            }
        }
        character->Anim = characterAnim;
        lanes->Characters = {character};
        if constexpr (Side::kIsLeft) {
            GameObject& gate = scene.CreateObject("ActiveChar");
            activeChar = Ref<GameObject>(&gate);
            lanes->ActiveChar = {activeChar};
        }

        GameObject& scoreObj = scene.CreateObject("Score");
        score = scoreObj.AddBehaviour<Score>();
        score->LinkedChart = lanes;
        score->ScoreText = scoreObj.AddBehaviour<Text>();

        if (o.withBar) {
            GameObject& barObj = scene.CreateObject("Bar");
            bar = barObj.AddBehaviour<VersusBar>();
            bar->BarPosition = 0.5f;
        }

        if (o.withSpawner) {
            GameObject& sp = scene.CreateObject("Spawner");
            GameObject& music = scene.CreateObject("Music");
            if (o.voxSeconds > 0.0f) {
                vox = music.AddBehaviour<AudioSource>();
                vox->clip = SilentClip(o.voxSeconds, "vox");
            }
            if (o.instrumentsSeconds > 0.0f) {
                instruments = music.AddBehaviour<AudioSource>();
                instruments->clip = SilentClip(o.instrumentsSeconds, "inst");
            }
            spawner = sp.AddBehaviour<Spawner>();
            spawner->ChartFile = o.chartFiles;
            spawner->Player = lanes;
            spawner->Vox = vox;
            spawner->Instruments = instruments;
            lanes->Spawner = spawner;
        }
    }

    // One arrow of `type` in `lane`, created as the spawner would; returns
    // the new plain arrow (the head for a Trail note).
    Ref<Arrow> Spawn(Direction lane, NoteType type = NoteType::Normal, float trail = 0.5f) {
        lanes->CreateFallingArrow(lane, type, trail);
        return lanes->Arrows.empty() ? Ref<Arrow>() : lanes->Arrows.back();
    }
    Ref<Arrow> LastHold() const { return lanes->HoldNotes.empty() ? Ref<Arrow>() : lanes->HoldNotes.back(); }

    bool Triggered(Direction lane, bool hit) const { return characterAnim->IsTriggerSet(kLaneTrigger(lane, hit)); }
    void ClearTriggers() {
        for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
            characterAnim->ResetTrigger(kLaneTrigger(d, true));
            characterAnim->ResetTrigger(kLaneTrigger(d, false));
        }
    }
};

using RightRig = LaneRig<RightSide>;
using LeftRig = LaneRig<LeftSide>;

// Both sides' rigs with default options in one loaded scene, before its
// first frame (so tests can change fields before set-up runs).
struct BothSides {
    HeadlessGame game;
    RightRig right;
    LeftRig left;
    BothSides() {
        game.Load([this](Scene& s) {
            right.Build(s, {});
            left.Build(s, {});
        });
    }
};

// The named button's default key for a lane.
inline Key LaneKey(Direction lane) {
    switch (lane) {
        case Direction::Up: return Key::UpArrow;
        case Direction::Down: return Key::DownArrow;
        case Direction::Left: return Key::LeftArrow;
        default: return Key::RightArrow;
    }
}

}  // namespace ac::test
