// The stage camera, the stage (backgrounds, opponents, the player, speakers)
// and the audio sources of the song scene.

#include "core/chart.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/resources.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "scenes/song_scene_art.h"
#include "scenes/song_scene_parts.h"
#include "stage/camera_bop.h"
#include "stage/character_sprite_data.h"

#include <string>

namespace ac::song_scene {
namespace {

// The stage plane is z = 0; the camera rests 10 units in front of it, where
// one unit is 62.35 reference pixels.
constexpr Vec3 kCameraRest{0.0f, 0.0f, -10.0f};
// Feet on the backgrounds' floor line; the characters stand inside the
// lanes, the speaker between and behind them.
constexpr Vec3 kOpponentAt{-2.9f, -2.75f, 0.0f};
constexpr Vec2 kOpponentSize{3.3f, 3.63f};
constexpr Vec3 kPlayerAt{2.9f, -2.85f, 0.0f};
constexpr Vec2 kPlayerSize{3.1f, 3.41f};
constexpr Vec3 kSpeakerAt{0.0f, -2.55f, 0.6f};
constexpr Vec2 kSpeakerSize{2.8f, 2.0f};
// Far enough back and big enough to fill the widest camera position and a bop.
constexpr Vec3 kBackgroundAt{0.0f, 0.3f, 2.0f};
constexpr Vec2 kBackgroundSize{30.0f, 16.875f};

// One pose shown for `seconds`, then back to idle.
AnimatorState OneShot(const std::string& name, const std::string& sprite, float seconds) {
    return AnimatorState{name, {AnimationFrame{sprite, seconds}}, false, "idle", ""};
}

// A character: its sprite, an animator with the triggers the match fires,
// and the link that fires them.
Ref<CharacterSpriteData> AddCharacter(GameObject& object, std::string_view character, Vec2 size, int order) {
    auto sprite = object.AddBehaviour<SpriteRenderer>();
    sprite->sprite = art::Pose(character, "idle");
    sprite->size = size;
    sprite->pivot = {0.5f, 0.0f};  // feet on the floor line
    sprite->sortingOrder = order;

    auto anim = object.AddBehaviour<Animator>();
    anim->AddState(AnimatorState{"idle", {AnimationFrame{art::Pose(character, "idle"), 1.0f}}, true, "", ""});
    anim->AddState(OneShot("beat", art::Pose(character, "beat"), 0.16f));
    // The beat bops only a character at rest (or mid-bop): a hit or miss
    // pose plays out whole, and a beat during it is dropped. Declared first,
    // so when a beat and a hit land in one frame the hit pose is the one that
    // stays.
    anim->AddTrigger("Beat", "beat", {"idle", "beat"});
    for (const char* lane : {"Left", "Down", "Up", "Right"}) {
        std::string lower(lane);
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        anim->AddState(OneShot("hit_" + lower, art::Pose(character, "hit_" + lower), 0.4f));
        anim->AddState(OneShot("miss_" + lower, art::Pose(character, "miss_" + lower), 0.45f));
        anim->AddTrigger(std::string("Hit_") + lane, "hit_" + lower);
        anim->AddTrigger(std::string("Miss_") + lane, "miss_" + lower);
    }

    auto link = object.AddBehaviour<CharacterSpriteData>();
    link->Anim = anim;
    link->BopRate = BeatRate::Double;
    return link;
}

Ref<GameObject> AddSpeaker(Scene& scene, GameObject& parent, int index) {
    GameObject& object = scene.CreateObject("Speaker" + std::to_string(index), &parent);
    object.transform().SetLocalPosition(kSpeakerAt);
    auto sprite = object.AddBehaviour<SpriteRenderer>();
    const std::string base(art::kSpeakers[static_cast<std::size_t>(index)]);
    sprite->sprite = base;
    sprite->size = kSpeakerSize;
    sprite->pivot = {0.5f, 0.0f};
    sprite->sortingOrder = -10;
    return Ref<GameObject>(&object);
}

}  // namespace

bool StoredDownScroll() { return store().GetInt("scrll") != 1; }

StageParts BuildStage(Scene& scene) {
    StageParts parts;

    GameObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetLocalPosition(kCameraRest);
    auto cam = camera.AddBehaviour<Camera>();
    cam->fieldOfView = 60.0f;
    cam->backgroundColor = Color{0.05f, 0.04f, 0.09f, 1.0f};
    auto bop = camera.AddBehaviour<CameraBop>();
    bop->Cam = cam;
    bop->BopRate = BeatRate::Quadruple;  // once a bar
    bop->FovZoomSpeed = 3.5f;            // about 0.3 s back to rest
    bop->FovZoomAmmount = 1.6f;
    parts.camera = Ref<GameObject>(&camera);

    GameObject& stage = scene.CreateObject("Stage");
    // The scene shows the first stage; the stage set-up switches to the
    // song's own (songs outside the catalogue keep this one).
    for (int i = 0; i < static_cast<int>(art::kBackgrounds.size()); ++i) {
        GameObject& bg = scene.CreateObject("Background" + std::to_string(i), &stage);
        bg.transform().SetLocalPosition(kBackgroundAt);
        auto sprite = bg.AddBehaviour<SpriteRenderer>();
        sprite->sprite = std::string(art::kBackgrounds[static_cast<std::size_t>(i)]);
        sprite->size = kBackgroundSize;
        sprite->sortingOrder = -100;
        bg.SetActive(i == 0);
        parts.backgrounds.emplace_back(&bg);
    }
    for (int i = 0; i < static_cast<int>(art::kSpeakers.size()); ++i) {
        Ref<GameObject> speaker = AddSpeaker(scene, stage, i);
        speaker->SetActive(false);
        parts.speakers.push_back(speaker);
    }
    for (int i = 0; i < static_cast<int>(art::kOpponents.size()); ++i) {
        GameObject& opponent = scene.CreateObject("Opponent" + std::to_string(i), &stage);
        opponent.transform().SetLocalPosition(kOpponentAt);
        parts.opponentCharacters.push_back(
            AddCharacter(opponent, art::kOpponents[static_cast<std::size_t>(i)], kOpponentSize, 0));
        opponent.SetActive(i == 0);
        parts.opponents.emplace_back(&opponent);
    }
    GameObject& player = scene.CreateObject("Player", &stage);
    player.transform().SetLocalPosition(kPlayerAt);
    parts.playerCharacter = AddCharacter(player, art::kPlayer, kPlayerSize, 1);
    parts.player = Ref<GameObject>(&player);
    return parts;
}

AudioParts BuildAudio(Scene& scene) {
    AudioParts parts;
    GameObject& audio = scene.CreateObject("Audio");
    parts.music = scene.CreateObject("Instrumental", &audio).AddBehaviour<AudioSource>();
    parts.voxLeft = scene.CreateObject("VocalsLeft", &audio).AddBehaviour<AudioSource>();
    parts.voxRight = scene.CreateObject("VocalsRight", &audio).AddBehaviour<AudioSource>();
    parts.announcer = scene.CreateObject("CountIn", &audio).AddBehaviour<AudioSource>();
    parts.feedback = scene.CreateObject("Feedback", &audio).AddBehaviour<AudioSource>();
    parts.music->group = AudioGroup::Music;
    parts.voxLeft->group = AudioGroup::Vocals;
    parts.voxRight->group = AudioGroup::Vocals;
    parts.announcer->group = AudioGroup::Effects;
    parts.feedback->group = AudioGroup::Effects;
    return parts;
}

}  // namespace ac::song_scene
