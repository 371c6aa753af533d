#include "scenes/song_scene.h"

#include "core/content_paths.h"
#include "core/song_index.h"
#include "core/song_table.h"
#include "hud/player_score.h"
#include "hud/result_details.h"
#include "hud/song_progress.h"
#include "hud/versus_bar.h"
#include "lanes/auto_player.h"
#include "lanes/player_chart.h"
#include "menus/match_report.h"
#include "menus/pause_ui.h"
#include "menus/quick_restart.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/storage/resources.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"
#include "scenes/song_report.h"
#include "scenes/song_scene_parts.h"
#include "platform/ui/widgets.h"
#include "scenes/volume_display.h"
#include "stage/chart_based_camera_mover.h"
#include "stage/game_manager.h"
#include "stage/left_handler.h"
#include "stage/music_controller.h"
#include "stage/right_handler.h"
#include "stage/voice_left_controller.h"
#include "stage/voice_right_controller.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <functional>
#include <string>

namespace ac {
namespace {

using namespace song_scene;
using namespace widgets;

// Camera positions the camera charts aim at (content::kCamera*): resting,
// on the opponent, wide, close, on the player. The lanes ride on the camera.
constexpr std::array<Vec3, 5> kCameraPositions{Vec3{0.0f, 0.0f, -10.0f}, Vec3{-2.4f, 0.25f, -8.8f},
                                               Vec3{0.0f, 0.35f, -11.0f}, Vec3{0.0f, -0.3f, -8.4f},
                                               Vec3{2.4f, 0.0f, -8.8f}};

std::vector<std::string> ChartList(const std::function<std::string(int)>& path, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back(path(i));
    return list;
}

Ref<ChartSpawner> BuildSpawners(Scene& scene, const AudioParts& audio, const LaneParts& lanes, const HudParts& hud) {
    GameObject& object = scene.CreateObject("Spawners");

    auto right = object.AddBehaviour<ChartSpawnerRight>();
    // The difficulty picks the chart files of both sides, as the scene loads.
    const int difficulty = StoredDifficulty();
    right->ChartFile = ChartList([=](int song) { return content::RightChartPath(song, difficulty); }, kSongCount);
    right->Player = lanes.right;
    right->SendBeatCalls = false;
    right->Vox = audio.voxRight;
    right->Instruments = audio.music;

    auto left = object.AddBehaviour<ChartSpawner>();
    left->ChartFile = ChartList([=](int song) { return content::LeftChartPath(song, difficulty); }, kSongCount);
    left->Player = lanes.left;
    left->SendBeatCalls = true;
    left->Vox = audio.voxLeft;
    left->Instruments = audio.music;
    left->CheckIfComplete = true;
    left->Bar = hud.bar;
    left->PlayerScore = hud.rightScore;
    left->PauseBtn = hud.pauseButton;
    left->EnemyWinner = hud.enemyWinner;
    left->PlayerWinner = hud.playerWinner;
    left->NewVersionPanel = hud.ratePanel;
    left->ScoreWinner = hud.scoreWinner;
    left->ScoreLoser = hud.scoreLoser;
    for (const Ref<ResultDetails>& details : hud.resultDetails) details->Spawner = left;
    if (hud.progress) hud.progress->Music = audio.music;
    left->MusicAndVoxSources = {audio.music, audio.voxLeft, audio.voxRight};
    left->StoresResults = !TwoPlayerMatch();
    hud.rateButton->onClick.Subscribe(*left, [left] {
        if (left) left->rate();
    });
    hud.backToGameButton->onClick.Subscribe(*left, [left] {
        if (left) left->backToGame();
    });

    lanes.left->Spawner = left;
    lanes.right->Spawner = right;
    return left;
}

void BuildGameManager(Scene& scene, const StageParts& stage, const AudioParts& audio, const HudParts& hud) {
    GameObject& object = scene.CreateObject("GameManager");
    auto gm = object.AddBehaviour<GameManager>();
    gm->rd = hud.ready;
    gm->s = hud.set;
    gm->g = hud.go;
    gm->img_cls = hud.cls;
    gm->img_strts = hud.starts;
    gm->img_nw = hud.now;
    gm->ok = audio.announcer;
    gm->listner = stage.camera;
    Resources& res = resources();
    gm->_3 = res.LoadClip(content::kCountIn3, ClipKind::Sound);
    gm->_2 = res.LoadClip(content::kCountIn2, ClipKind::Sound);
    gm->_1 = res.LoadClip(content::kCountIn1, ClipKind::Sound);
    gm->_go = res.LoadClip(content::kCountInGo, ClipKind::Sound);
    gm->aud_cls = res.LoadClip(content::kCountInClass, ClipKind::Sound);
    gm->aud_strts = res.LoadClip(content::kCountInStarts, ClipKind::Sound);
    gm->aud_nw = res.LoadClip(content::kCountInNow, ClipKind::Sound);
    gm->bgs = stage.backgrounds;
    gm->enemy = stage.opponents;
    gm->bf = {stage.player};
    gm->speaker = stage.speakers;
}

// The left voice source's own clip, which it keeps for the songs that load
// no vocal clip (9 to 12, and indices outside the catalogue): silent and as
// long as this song's instrumental, because the length of this source's clip
// bounds the left spawner's beat events. Those songs mute the source anyway.
std::shared_ptr<AudioClip> BeatTrack(const AudioClip& music) {
    constexpr int kRate = 100;  // silence needs no detail
    const auto frames = static_cast<std::size_t>(std::ceil(static_cast<double>(music.length()) * kRate));
    if (frames == 0) return nullptr;
    return AudioClip::FromSamples("BeatTrack", 1, kRate, std::vector<float>(frames, 0.0f));
}

void BuildControllers(Scene& scene, const AudioParts& audio, const HudParts& hud) {
    GameObject& object = scene.CreateObject("SongControllers");
    auto music = object.AddBehaviour<MusicController>();
    music->mysourcesong = audio.music;
    // The one instrumental this match plays, opened once here: only its header
    // is read (nothing is decoded), and its length sizes the beat track. A
    // song outside the catalogue plays the first song's music (with the first
    // song's charts, which the spawners fall back to).
    const int song = StoredSongIndex();
    const bool catalogue = IsCatalogueSong(song);
    audio.music->clip = resources().LoadClip(content::InstrumentalPath(catalogue ? song : 0));
    if (catalogue) music->myclip = audio.music->clip;
    if (audio.music->clip) audio.voxLeft->clip = BeatTrack(*audio.music->clip);
    object.AddBehaviour<VoiceLeftController>()->mysourcevoice = audio.voxLeft;
    object.AddBehaviour<VoiceRightController>()->mysourcevoice = audio.voxRight;
    object.AddBehaviour<LeftHandler>()->Lhandler = hud.leftPlates;
    object.AddBehaviour<RightHandler>()->Rhandler = {hud.rightPlate};
}

void BuildCameraMover(Scene& scene, const StageParts& stage) {
    GameObject& object = scene.CreateObject("CameraMover");
    auto mover = object.AddBehaviour<ChartBasedCameraMover>();
    mover->StageCamera = stage.camera;
    mover->CameraSpeed = 2.5f;
    for (std::size_t i = 0; i < kCameraPositions.size(); ++i) {
        GameObject& point = scene.CreateObject("CameraPosition" + std::to_string(i), &object);
        point.transform().SetLocalPosition(kCameraPositions[i]);
        mover->Positions.emplace_back(&point);
    }
    mover->CameraChart = ChartList([](int slot) { return content::CameraChartPath(slot); }, content::kCameraChartCount);
    mover->ChartFile = content::CameraChartPath(0);
}

// The players' miss and hit sounds: the miss sound unless "MissSound" is
// stored as 0, hit sounds only when "HitSounds" is stored as 1. The bot side
// plays none.
void WireFeedback(const AudioParts& audio, const LaneParts& lanes) {
    Resources& res = resources();
    const Store& s = store();
    const auto miss = s.HasKey("MissSound") && s.GetInt("MissSound") == 0
                          ? nullptr
                          : res.LoadClip(content::kMissSound, ClipKind::Sound);
    const auto hit = s.GetInt("HitSounds") == 1 ? res.LoadClip(content::kHitSound, ClipKind::Sound) : nullptr;
    const auto wire = [&](auto& side) {
        side.FeedbackSource = audio.feedback;
        side.MissSound = miss;
        side.HitSound = hit;
    };
    wire(*lanes.left);
    wire(*lanes.right);
}

// Holding R or a pad's select button restarts the song; a key or pad button
// that a player gave to a lane keeps to its lane.
void BuildQuickRestart(Scene& scene, const HudParts& hud, const LaneParts& lanes) {
    GameObject& hint = UIObject(scene, "QuickRestartHint", hud.canvas.get(), {640.0f, 300.0f}, {520.0f, 50.0f});
    auto text = AddText(hint, "", 30, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
    text->text = "HOLD TO RESTART";
    hint.SetActive(false);
    auto restart = hud.canvas->AddBehaviour<QuickRestart>();
    restart->HintText = text;
    constexpr int kSelectButton = 4;  // SDL's "back"
    std::vector<const PlayerControls*> players{&lanes.right->OwnControls};
    if (lanes.left->UseOwnControls) players.push_back(&lanes.left->OwnControls);
    const auto usedByLanes = [&](Key key) {
        for (const PlayerControls* own : players) {
            if (std::find(own->keys.begin(), own->keys.end(), key) != own->keys.end()) return true;
            if (key != Key::PadBack) continue;
            for (const auto& lane : own->pad) {
                if (std::find(lane.begin(), lane.end(), kSelectButton) != lane.end()) return true;
            }
        }
        return false;
    };
    std::erase_if(restart->Keys, usedByLanes);
}

}  // namespace

void BuildSongScene(Scene& scene) {
    const StageParts stage = BuildStage(scene);
    const AudioParts audio = BuildAudio(scene);
    // The lanes come before the bar: they set their scroll flags before the
    // bar counts them (start order is creation order).
    const LaneParts lanes = BuildLanes(scene, stage);
    const HudParts hud = BuildHud(scene, lanes);
    WireFeedback(audio, lanes);
    // The music and voice controllers put the song's clips into the sources
    // before the spawners start and preload what the sources hold.
    BuildControllers(scene, audio, hud);
    const Ref<ChartSpawner> spawner = BuildSpawners(scene, audio, lanes, hud);
    BuildPauseMenu(scene, audio, lanes, hud, spawner);
    BuildGameManager(scene, stage, audio, hud);
    BuildCameraMover(scene, stage);
    const std::array<Vec2, 4> touchPoints = BuildTouchButtons(scene, lanes);
    BuildFrameTiming(scene);
    AddVolumeControl(scene);
    BuildQuickRestart(scene, hud, lanes);

    GameObject& report = scene.CreateObject("Report");
    auto figures = report.AddBehaviour<SongReport>();
    figures->LeftLanes = lanes.left;
    figures->RightLanes = lanes.right;
    figures->Left = hud.leftScore;
    figures->Right = hud.rightScore;
    figures->Bar = hud.bar;
    auto match = report.AddBehaviour<MatchReport>();
    match->Spawner = spawner;
    match->Pause = spawner->PauseScript;

    // --autoplay plays the player's side with the arrow keys, --autoplay-touch
    // with a finger per lane on the touch buttons.
    const Options& options = engine().options();
    const bool touch = options.GetBool("autoplay-touch");
    const bool testAutoplay = TestPlay::current() && TestPlay::current()->autoplay;
    if (options.GetBool("autoplay") || touch || testAutoplay) {
        auto player = report.AddBehaviour<AutoPlayer>();
        player->Lanes = lanes.right;
        player->UseTouch = touch;
        player->TouchPoints = touchPoints;
    }
}

}  // namespace ac
