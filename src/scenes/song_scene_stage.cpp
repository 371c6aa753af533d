// The stage camera, the stage (backgrounds, opponents, the player, speakers)
// and the audio sources of the song scene.

#include "core/chart.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/store.h"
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
constexpr Vec3 kOpponentAt{-4.3f, -1.35f, 0.0f};
constexpr Vec2 kOpponentSize{3.6f, 4.4f};
constexpr Vec3 kPlayerAt{4.4f, -1.75f, 0.0f};
constexpr Vec2 kPlayerSize{3.0f, 3.6f};
constexpr Vec3 kSpeakerAt{0.4f, -2.1f, 0.6f};
constexpr Vec2 kSpeakerSize{3.2f, 2.6f};
// Far enough back and big enough to fill the widest camera position and a bop.
constexpr Vec3 kBackgroundAt{0.0f, 0.3f, 2.0f};
constexpr Vec2 kBackgroundSize{30.0f, 16.875f};

// One pose shown for `seconds`, then back to idle.
AnimatorState OneShot(const std::string& name, const std::string& sprite, float seconds) {
    return AnimatorState{name, {AnimationFrame{sprite, seconds}}, false, "idle", ""};
}

// A character: its sprite, an animator with the triggers the match fires,
// and the link that fires them. Poses are "<base>-idle", "-bop", "-left",
// "-down", "-up", "-right" and "-miss".
Ref<CharacterSpriteData> AddCharacter(GameObject& object, std::string_view base, Vec2 size, int order) {
    auto sprite = object.AddBehaviour<SpriteRenderer>();
    sprite->sprite = art::Pose(base, "idle");
    sprite->size = size;
    sprite->pivot = {0.5f, 0.0f};  // feet on the floor line
    sprite->sortingOrder = order;

    auto anim = object.AddBehaviour<Animator>();
    anim->AddState(AnimatorState{"idle", {AnimationFrame{art::Pose(base, "idle"), 1.0f}}, true, "", ""});
    anim->AddState(OneShot("dance", art::Pose(base, "bop"), 0.14f));
    for (const char* lane : {"left", "down", "up", "right"}) {
        anim->AddState(OneShot(std::string("sing-") + lane, art::Pose(base, lane), 0.4f));
    }
    anim->AddState(OneShot("miss", art::Pose(base, "miss"), 0.45f));
    // The beat first: when a beat and a hit land in one frame the hit pose
    // is the one that stays.
    anim->AddTrigger("Beat", "dance");
    anim->AddTrigger("Hit_Left", "sing-left");
    anim->AddTrigger("Hit_Down", "sing-down");
    anim->AddTrigger("Hit_Up", "sing-up");
    anim->AddTrigger("Hit_Right", "sing-right");
    for (const char* miss : {"Miss_Left", "Miss_Down", "Miss_Up", "Miss_Right"}) anim->AddTrigger(miss, "miss");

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
    auto anim = object.AddBehaviour<Animator>();
    anim->AddState(AnimatorState{"idle", {AnimationFrame{base, 1.0f}}, true, "", ""});
    anim->AddState(OneShot("dance", base + "-bump", 0.12f));
    anim->AddTrigger("Beat", "dance");
    auto link = object.AddBehaviour<CharacterSpriteData>();
    link->Anim = anim;
    link->BopRate = BeatRate::Full;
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
    return parts;
}

}  // namespace ac::song_scene
