// Both sides' lanes: the lane controllers with their receptors, spawn
// markers, hit sparks, rank texts and arrow templates.

#include "core/lane_speed.h"
#include "core/player_controls.h"
#include "core/song_index.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"
#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "lanes/receptor_flash.h"
#include "playback/test_play.h"
#include "platform/core/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/scene.h"
#include "scenes/song_scene_art.h"
#include "scenes/song_scene_parts.h"
#include "stage/character_sprite_data.h"

#include <array>
#include <memory>
#include <string>

namespace ac::song_scene {
namespace {

// Lane layout in a lane controller's own frame, by Direction (Up, Down,
// Left, Right): columns Left, Down, Up, Right from left to right.
constexpr std::array<float, 4> kLaneX{0.6f, -0.6f, -1.8f, 1.8f};
constexpr std::array<Direction, 4> kColumns{Direction::Left, Direction::Down, Direction::Up, Direction::Right};
constexpr float kReceptorY = 4.3f;   // from the middle of the screen
constexpr float kSpawnY = 7.3f;      // beyond the far edge
constexpr float kSideX = 5.45f;      // lane controller from the centre
constexpr float kLaneDepth = 10.0f;  // in front of the camera: the stage plane's scale
constexpr float kArrowSize = 1.1f;
constexpr float kRankX = 2.3f;  // from the centre, between the two sides' lanes
constexpr float kRankY = 1.6f;
constexpr float kTrailWidth = 0.34f;
constexpr float kTrailAlpha = 0.85f;
// A hit lights the receptor in its lane's colour for a moment.
constexpr float kGlowSize = 1.5f;
constexpr float kFlashSeconds = 0.18f;

// Lane colours by Direction.
constexpr std::array<Color, 4> kLaneColor{
    Color{0.10f, 0.95f, 0.35f, 1.0f},  // Up: green
    Color{0.05f, 0.85f, 1.00f, 1.0f},  // Down: cyan
    Color{0.78f, 0.32f, 0.90f, 1.0f},  // Left: purple
    Color{1.00f, 0.25f, 0.32f, 1.0f},  // Right: red
};
constexpr Color Lane(Direction d) { return kLaneColor[static_cast<std::size_t>(d)]; }

constexpr int kReceptorOrder = 19;
constexpr int kGlowOrder = 20;  // over the receptor, under the arrows
constexpr int kTrailOrder = 21;
constexpr int kArrowOrder = 22;
constexpr int kSparkOrder = 25;
constexpr int kRankOrder = 30;

// The rank pictures carry their word and colours; particles show them
// untinted, at the pictures' 3:1 shape.
struct Rank {
    const char* name;
    std::string_view picture;
};
constexpr std::array<Rank, 4> kRanks{
    Rank{"Sick", art::kRankSick},
    Rank{"Good", art::kRankGood},
    Rank{"Bad", art::kRankBad},
    Rank{"Shizzle", art::kRankShizzle},
};
constexpr float kRankAspect = 3.0f;

// Receptor images point right and take their lane's arrow turn. The lanes'
// down-scroll set-up turns some receptors half round about their own y axis,
// which mirrors that turn; those start with it mirrored.
template <class Row>
float ReceptorAngle(const Row& lane, bool downScroll) {
    return downScroll && lane.turnsInDownScroll ? -lane.angle : lane.angle;
}

void AddFlash(Scene& scene, GameObject& receptor, Color color) {
    GameObject& object = scene.CreateObject("Glow", &receptor);
    auto glow = object.AddBehaviour<SpriteRenderer>();
    glow->sprite = std::string(art::kReceptorGlow);
    glow->size = {kGlowSize, kGlowSize};
    glow->sortingOrder = kGlowOrder;
    glow->color = color.WithAlpha(0.0f);
    auto flash = receptor.AddBehaviour<ReceptorFlash>();
    flash->Glow = glow;
    flash->FlashColor = color;
    flash->FlashSeconds = kFlashSeconds;
}

Ref<ParticleSystem> AddSparks(Scene& scene, GameObject& receptor, std::uint32_t seed) {
    GameObject& object = scene.CreateObject("Sparks", &receptor);
    auto sparks = object.AddBehaviour<ParticleSystem>();
    sparks->sprite = std::string(art::kSpark);
    sparks->burst = 12;
    sparks->startSpeed = 4.0f;
    sparks->startLifetime = 0.3f;
    sparks->startSize = 0.24f;
    sparks->endSizeFactor = 0.2f;
    sparks->coneAngle = 180.0f;
    sparks->sortingOrder = kSparkOrder;
    sparks->seed = seed;
    return sparks;
}

Ref<ParticleSystem> AddRankText(Scene& scene, GameObject& parent, const Rank& rank, std::uint32_t seed) {
    GameObject& object = scene.CreateObject(std::string("Rank ") + rank.name, &parent);
    auto text = object.AddBehaviour<ParticleSystem>();
    text->sprite = std::string(rank.picture);
    text->aspect = kRankAspect;
    text->startColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    text->startSpeed = 1.6f;
    text->direction = Vec3{0.0f, 1.0f, 0.0f};
    text->coneAngle = 12.0f;
    text->gravity = Vec3{0.0f, -4.0f, 0.0f};
    text->startLifetime = 0.6f;
    text->startSize = 0.5f;
    text->endSizeFactor = 0.9f;
    text->burst = 1;
    text->sortingOrder = kRankOrder;
    text->seed = seed;
    return text;
}

// An arrow template: a sprite and the side's falling-arrow behaviour.
template <class Arrow>
Ref<GameObject> ArrowTemplate(Scene& scene, GameObject& holder, const std::string& name, std::string_view sprite) {
    GameObject& object = scene.CreateObject(name, &holder);
    auto look = object.AddBehaviour<SpriteRenderer>();
    look->sprite = std::string(sprite);
    scene.WillShow(look->sprite);
    look->size = {kArrowSize, kArrowSize};
    look->sortingOrder = kArrowOrder;
    object.AddBehaviour<Arrow>()->Type = NoteType::Normal;
    return Ref<GameObject>(&object);
}

// A hold-note template: the trail strip, whose colour is the lane tint
// times the material's. Its head is a plain arrow of its own, so the hold
// note's sprite (which the lanes tint) draws nothing.
template <class Arrow>
Ref<GameObject> HoldTemplate(Scene& scene, GameObject& holder, const std::string& name, Color trailColor) {
    GameObject& object = scene.CreateObject(name, &holder);
    auto body = object.AddBehaviour<SpriteRenderer>();
    body->size = {0.0f, 0.0f};
    body->sortingOrder = kTrailOrder;
    auto trail = object.AddBehaviour<LineRenderer>();
    trail->useWorldSpace = true;
    trail->SetPositionCount(2);
    trail->widthMultiplier = kTrailWidth;
    trail->sortingOrder = kTrailOrder;
    trail->material = std::make_shared<Material>();
    trail->material->color = trailColor.WithAlpha(kTrailAlpha);
    trail->SetEnabled(false);  // the arrow switches it on before its first frame
    auto arrow = object.AddBehaviour<Arrow>();
    arrow->Type = NoteType::Trail;
    arrow->Trail = trail;
    return Ref<GameObject>(&object);
}

// The opponent's lanes: one template pair, tinted per lane by the lanes.
void AddTemplates(Scene& scene, GameObject& holder, PlayerChart& lanes) {
    lanes.ArrowTemplate = ArrowTemplate<FallingArrow>(scene, holder, "OpponentArrow", art::kArrowWhite);
    lanes.HoldNoteTemplate = HoldTemplate<FallingArrow>(scene, holder, "OpponentHold", Color::white());
}

// The player's lanes: coloured images and trails per lane (the lanes tint
// them white).
void AddTemplates(Scene& scene, GameObject& holder, PlayerChartRight& lanes) {
    for (Direction d : kColumns) {
        const std::size_t i = static_cast<std::size_t>(d);
        lanes.*PlayerChartRight::kTemplateTable[i].plain = ArrowTemplate<FallingArrowRight>(
            scene, holder, std::string("PlayerArrow") + PlayerChartRight::LaneOf(d).button, art::kArrowByLane[i]);
    }
    for (Direction d : kColumns) {
        lanes.*PlayerChartRight::kTemplateTable[static_cast<std::size_t>(d)].hold = HoldTemplate<FallingArrowRight>(
            scene, holder, std::string("PlayerHold") + PlayerChartRight::LaneOf(d).button, Lane(d));
    }
}

// One side's lane controller as a child of the camera, so the lanes stay put
// on screen while the camera moves over the stage.
template <class Lanes>
Ref<Lanes> BuildSide(Scene& scene, GameObject& camera, GameObject& templates, const std::string& name, float x,
                     std::uint32_t seed) {
    const bool downScroll = StoredDownScroll();
    // The lanes mirror themselves top to bottom in down scroll; laid out
    // mirrored for it, they end up unmirrored with the receptors below.
    const float flip = downScroll ? -1.0f : 1.0f;

    GameObject& object = scene.CreateObject(name, &camera);
    object.transform().SetLocalPosition(Vec3{x, 0.0f, kLaneDepth});
    object.transform().SetLocalScale(Vec3{1.0f, flip, 1.0f});
    Ref<Lanes> lanes = object.AddBehaviour<Lanes>();
    Lanes& l = *lanes;
    // The charts are spaced for this speed and window (core/lane_speed.h).
    l.NotesSpeed = kNotesSpeed;
    l.InputLeaniency = kInputLeaniency;
    l.ScrollSpeed = StoredNoteSpeed();
    l.Control = MakeControlList({ControlType::Keys});

    for (Direction d : kColumns) {
        const std::size_t i = static_cast<std::size_t>(d);
        const auto& lane = Lanes::LaneOf(d);
        GameObject& receptor = scene.CreateObject(std::string("Receptor") + lane.button, &object);
        // Scene layout before the lanes mirror it: receptors on the far side
        // in down scroll.
        receptor.transform().SetLocalPosition(Vec3{kLaneX[i], downScroll ? -kReceptorY : kReceptorY, 0.0f});
        receptor.transform().SetLocalEulerAngles(Vec3{0.0f, 0.0f, ReceptorAngle(lane, downScroll)});
        auto look = receptor.AddBehaviour<SpriteRenderer>();
        look->sprite = std::string(art::kReceptor);
        look->size = {kArrowSize, kArrowSize};
        look->sortingOrder = kReceptorOrder;
        l.*lane.receptor = Ref<GameObject>(&receptor);
        l.*lane.particle = AddSparks(scene, receptor, seed + static_cast<std::uint32_t>(i));
        AddFlash(scene, receptor, Lane(d));
    }
    GameObject& spawn = scene.CreateObject("SpawnPoint", &object);
    spawn.transform().SetLocalPosition(Vec3{0.0f, downScroll ? kSpawnY : -kSpawnY, 0.0f});
    l.SpawnPosition = Ref<GameObject>(&spawn);

    // Rank texts rise beside the middle of the screen, on the side's half:
    // off the lanes, above the characters' heads.
    GameObject& ranks = scene.CreateObject("RankTexts", &camera);
    ranks.transform().SetLocalPosition(Vec3{x > 0.0f ? kRankX : -kRankX, kRankY, kLaneDepth - 0.5f});
    l.RankTextSick = AddRankText(scene, ranks, kRanks[0], seed + 10);
    l.RankTextGood = AddRankText(scene, ranks, kRanks[1], seed + 11);
    l.RankTextBad = AddRankText(scene, ranks, kRanks[2], seed + 12);
    l.RankTextShizzle = AddRankText(scene, ranks, kRanks[3], seed + 13);

    AddTemplates(scene, templates, l);
    return lanes;
}

}  // namespace

bool TwoPlayerMatch() { return StoredTwoPlayers() && !TestPlay::current(); }

LaneParts BuildLanes(Scene& scene, const StageParts& stage) {
    // Templates live under an inactive holder: they never run, their clones do.
    GameObject& templates = scene.CreateObject("NoteTemplates");
    templates.SetActive(false);

    LaneParts parts;
    parts.left = BuildSide<PlayerChart>(scene, *stage.camera, templates, "OpponentLanes", -kSideX, 100);
    parts.right = BuildSide<PlayerChartRight>(scene, *stage.camera, templates, "PlayerLanes", kSideX, 200);

    // The opponent is the side with ID 1: its hits push the versus bar up,
    // the player's (ID 0) push it down, and a bar at or below one half at
    // the end is the player's win.
    PlayerChart& left = *parts.left;
    left.ID = 1;
    for (const auto& lane : PlayerChart::kLaneTable) left.*lane.colour = Lane(lane.lane);
    // Every opponent reacts to the left lanes, each only while it is shown.
    left.Characters = stage.opponentCharacters;
    left.ActiveChar = stage.opponents;

    PlayerChartRight& right = *parts.right;
    right.ID = 0;
    // The player's lanes colour their Up and Down sparks from the opposite
    // fields, so those two are given the other lane's colour here.
    right.LeftArrowColor = Lane(Direction::Left);
    right.UpArrowColor = Lane(Direction::Up);
    right.DownArrowColor = Lane(Direction::Down);
    right.RightArrowColor = Lane(Direction::Right);
    right.Characters = {stage.playerCharacter};

    // Each player's own keys and devices. Alone the player plays on every
    // device; with two, player 1 on device 0 and player 2 on device 1, and
    // player 2 with the letters W A S D unless the settings gave them a set.
    const bool two = TwoPlayerMatch();
    right.UseOwnControls = true;
    right.OwnControls = PlayerControls::Load(store(), 1);
    right.OwnDevice = two ? 0 : -1;
    if (two) {
        left.SecondPlayer = true;
        left.Control = MakeControlList({ControlType::WASD});
        left.UseOwnControls = true;
        left.OwnControls = PlayerControls::Load(store(), 2);
        left.OwnDevice = 1;
    }
    return parts;
}

}  // namespace ac::song_scene
