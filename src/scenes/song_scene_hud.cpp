// The song scene's HUD: the versus bar with its icons and colours, both
// score lines, the side plates, the count-in words, the pause button and the
// (hidden) result panels. Reference layout: 1280 x 720, origin bottom-left.

#include "core/song_index.h"
#include "core/song_table.h"
#include "hud/audio_offset_nudge.h"
#include "hud/bar_faces.h"
#include "hud/combo_counter.h"
#include "hud/left_bar_color.h"
#include "hud/player_score.h"
#include "hud/right_bar_color.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "menus/game_over_manager.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/song_scene_art.h"
#include "scenes/song_report.h"
#include "scenes/song_scene_parts.h"
#include "scenes/song_scene_ui.h"

#include <array>
#include <string>

namespace ac::song_scene {
namespace {

// The bar sits on the edge away from the receptors: at the bottom as the
// scene places it (up scroll), moved to the top anchor in down scroll.
constexpr Vec2 kBarAt{640.0f, 50.0f};
constexpr Vec2 kBarTopAt{640.0f, 670.0f};
constexpr float kBarWidth = 280.0f;  // both halves together, reference pixels
constexpr float kBarHeight = 18.0f;
// The bar's halves are BarMaxSize units wide at most, and the icons ride at
// IconsPositionMultiplier x the bar's x scale per unit: the halves get that
// same scale (their children's scale 0.1 of the bar's), so the icons sit on
// their ends. Everything else under the bar undoes the bar's scale.
constexpr float kBarUnitsToPixels = kBarWidth / 250.0f;
constexpr float kHalfScale = 0.1f;
constexpr float kBarScale = kBarUnitsToPixels / kHalfScale;
constexpr float kUnscale = 1.0f / kBarScale;
constexpr float kIconSize = 64.0f;
// How far an icon reaches past the point where the halves meet (pivots 0.9
// and 0.1): the score plates keep clear of it even when a half is full.
constexpr float kIconReach = kIconSize * 0.9f + 4.0f;
// The plates fill the rest of each half of the screen. Their text size keeps
// the lines readable in an 800 x 600 window (12 window pixels and more at
// that window's scale of 0.625).
constexpr float kPlateWidth = 640.0f - kBarWidth * 0.5f - kIconReach - 8.0f;
constexpr int kScoreFontSize = 20;
constexpr float kLineHeight = 26.0f;  // one line of the score text, with its spacing
// The combo counter, over the middle of the player's lanes (which sit 5.45
// stage units right of the centre, about 62 reference pixels per unit),
// below where the rank pictures rise.
constexpr Vec2 kComboAt{980.0f, 300.0f};
constexpr int kComboFontSize = 34;

// The opponent colour of each opponent group, and the player's.
constexpr std::array<Color, 7> kOpponentColors{
    Color{0.95f, 0.45f, 0.62f, 1.0f},  // Tessa
    Color{0.98f, 0.66f, 0.20f, 1.0f},  // Orvin
    Color{0.88f, 0.38f, 0.16f, 1.0f},  // Orvin, song 3
    Color{0.60f, 0.42f, 0.98f, 1.0f},  // Zephra
    Color{0.42f, 0.80f, 0.38f, 1.0f},  // Dorrin
    Color{0.96f, 0.86f, 0.28f, 1.0f},  // Quill
    Color{0.90f, 0.22f, 0.30f, 1.0f},  // Velk
};
constexpr Color kPlayerColor{0.20f, 0.72f, 0.98f, 1.0f};
constexpr std::array<const char*, 7> kOpponentNames{"TESSA", "ORVIN", "ORVIN", "ZEPHRA", "DORRIN", "QUILL", "VELK"};
constexpr Color kPlateColor{0.04f, 0.03f, 0.08f, 0.55f};

void Bind(const Ref<Button>& button, const Ref<GameOverManager>& manager, void (GameOverManager::*handler)()) {
    button->onClick.Subscribe(*manager, [manager, handler] {
        if (manager) (manager.get()->*handler)();
    });
}

// A full-screen result panel: the screen dimmed, the game's panel with who
// won, the player's score line and the results buttons (the next song only
// after a win).
Ref<GameObject> ResultPanel(Scene& scene, GameObject& canvas, const std::string& name, const char* title,
                            Color titleColor, bool won, Ref<Text>& scoreText, const Ref<PlayerChartRight>& lanes) {
    GameObject& panel = UIObject(scene, name, &canvas, {640.0f, 360.0f}, {1280.0f, 720.0f});
    AddImage(panel, "", Color{0.0f, 0.0f, 0.0f, 0.72f})->raycastTarget = true;
    GameObject& board = UIObject(scene, "Board", &panel, {0.0f, 0.0f}, {760.0f, 470.0f});
    AddImage(board, art::kPanel);
    GameObject& heading = UIObject(scene, "Title", &board, {0.0f, 160.0f}, {700.0f, 90.0f});
    auto titleText = AddText(heading, 64, TextAnchor::MiddleCenter, FontStyle::Bold);
    titleText->text = title;
    titleText->color = titleColor;
    GameObject& score = UIObject(scene, "Score", &board, {0.0f, 55.0f}, {700.0f, 100.0f});
    scoreText = AddText(score, 26, TextAnchor::MiddleCenter);
    // The player's mean early or late, as rhythm players read it.
    GameObject& timing = UIObject(scene, "Timing", &board, {0.0f, -8.0f}, {700.0f, 34.0f});
    auto timingLine = timing.AddBehaviour<MeanHitLine>();
    timingLine->Lanes = lanes;
    timingLine->Target = AddText(timing, 22, TextAnchor::MiddleCenter);

    auto manager = panel.AddBehaviour<GameOverManager>();
    constexpr Vec2 kButtonSize{210.0f, 72.0f};
    const float left = won ? -230.0f : -115.0f;
    float x = left;
    if (won) {
        Bind(LabelButton(scene, board, "playNextSong", "NEXT SONG", {x, -70.0f}, kButtonSize, 24), manager,
             &GameOverManager::playNextSong);
        x += 230.0f;
    }
    Bind(LabelButton(scene, board, "restartSong", "RESTART", {x, -70.0f}, kButtonSize, 24), manager,
         &GameOverManager::restartSong);
    x += 230.0f;
    Bind(LabelButton(scene, board, "goSongsScene", "SONG LIST", {x, -70.0f}, kButtonSize, 24), manager,
         &GameOverManager::goSongsScene);
    Bind(LabelButton(scene, board, "rate", "RATE US", {0.0f, -172.0f}, {170.0f, 54.0f}, 20), manager,
         &GameOverManager::rate);
    panel.SetActive(false);
    return Ref<GameObject>(&panel);
}

}  // namespace

HudParts BuildHud(Scene& scene, const LaneParts& lanes) {
    HudParts parts;
    GameObject& canvas = scene.CreateObject("HUD");
    canvas.AddBehaviour<Canvas>();

    // --- versus bar ---
    GameObject& barObject = scene.CreateObject("VersusBar", &canvas);
    barObject.transform().SetLocalPosition(Vec3{kBarAt.x, kBarAt.y, 0.0f});
    barObject.transform().SetLocalScale(Vec3{kBarScale, kBarScale, 1.0f});
    GameObject& frame = UIObject(scene, "Frame", &barObject, {0.0f, 0.0f}, {kBarWidth + 8.0f, kBarHeight + 8.0f});
    frame.transform().SetLocalScale(Vec3{kUnscale, kUnscale, 1.0f});
    AddImage(frame, art::kBarFrame);

    // The half that grows with BarPosition (the opponent's lead) starts at
    // the bar's left end; the player's half starts at the right end. The
    // icons ride where the two meet.
    const float halfHeight = kBarHeight / kBarUnitsToPixels;
    const float end = kBarWidth * 0.5f * kUnscale;
    GameObject& opponentHalf =
        UIObject(scene, "OpponentHalf", &barObject, {-end, 0.0f}, {125.0f, halfHeight}, {0.0f, 0.5f});
    opponentHalf.transform().SetLocalScale(Vec3{kHalfScale, kHalfScale, 1.0f});
    auto opponentFill = AddImage(opponentHalf, "");
    GameObject& playerHalf = UIObject(scene, "PlayerHalf", &barObject, {end, 0.0f}, {125.0f, halfHeight}, {1.0f, 0.5f});
    playerHalf.transform().SetLocalScale(Vec3{kHalfScale, kHalfScale, 1.0f});
    auto playerFill = AddImage(playerHalf, "");

    GameObject& opponentIcon =
        UIObject(scene, "OpponentIcon", &barObject, {0.0f, 0.0f}, {kIconSize, kIconSize}, {0.9f, 0.5f});
    opponentIcon.transform().SetLocalScale(Vec3{kUnscale, kUnscale, 1.0f});
    // The icon of the song's opponent; outside the catalogue the first.
    const int group = OpponentGroup(StoredSongIndex()).value_or(0);
    const std::string_view opponent = art::kOpponents[static_cast<std::size_t>(StageOfGroup(group).enemy)];
    auto opponentImage = AddImage(opponentIcon, art::Icon(opponent, "middle"));
    GameObject& playerIcon =
        UIObject(scene, "PlayerIcon", &barObject, {0.0f, 0.0f}, {kIconSize, kIconSize}, {0.1f, 0.5f});
    playerIcon.transform().SetLocalScale(Vec3{kUnscale, kUnscale, 1.0f});
    auto playerImage = AddImage(playerIcon, art::Icon(art::kPlayer, "middle"));

    GameObject& topAnchor = UIObject(scene, "BarTopAnchor", &canvas, kBarTopAt, {10.0f, 10.0f});

    auto bar = barObject.AddBehaviour<VersusBar>();
    bar->PlayerCharts = {lanes.left};
    bar->PlayerChartsRight = {lanes.right};
    bar->RightBar = opponentHalf.GetBehaviour<UIRect>();
    bar->RightSprite = opponentImage;
    bar->LeftBar = playerHalf.GetBehaviour<UIRect>();
    bar->LeftSprite = playerImage;
    bar->DownscrollBarPosition = topAnchor.GetBehaviour<UIRect>();
    bar->RightLosing = art::Icon(opponent, "losing");
    bar->RightMiddle = art::Icon(opponent, "middle");
    bar->RightWinning = art::Icon(opponent, "winning");
    bar->LeftLosing = art::Icon(art::kPlayer, "losing");
    bar->LeftMiddle = art::Icon(art::kPlayer, "middle");
    bar->LeftWinning = art::Icon(art::kPlayer, "winning");
    for (const std::string& face : {bar->RightLosing, bar->RightWinning, bar->LeftLosing, bar->LeftWinning}) {
        scene.WillShow(face);
    }
    bar->BarPosition = 0.5f;
    parts.bar = bar;
    // The faces change once a side leads by more than a fifth of the bar.
    auto faces = barObject.AddBehaviour<BarFaces>();
    faces->Bar = bar;
    faces->RightAheadAbove = 0.7f;
    faces->LeftAheadBelow = 0.3f;

    // LeftBarColor serves the opponent's half, RightBarColor the player's.
    auto leftColor = barObject.AddBehaviour<LeftBarColor>();
    leftColor->LBar = opponentFill;
    leftColor->LeftBarColour.assign(kOpponentColors.begin(), kOpponentColors.end());
    auto rightColor = barObject.AddBehaviour<RightBarColor>();
    rightColor->RBar = playerFill;
    rightColor->RightBarColour = {kPlayerColor};
    opponentFill->color = kOpponentColors[static_cast<std::size_t>(group)];
    playerFill->color = kPlayerColor;

    // --- score lines, beside the bar so they follow it, on dark plates ---
    GameObject& leftPlate =
        UIObject(scene, "OpponentScorePlate", &barObject, {(-kBarWidth * 0.5f - kIconReach) * kUnscale, 0.0f},
                 {kPlateWidth, 2.0f * kLineHeight + 8.0f}, {1.0f, 0.5f});
    leftPlate.transform().SetLocalScale(Vec3{kUnscale, kUnscale, 1.0f});
    AddImage(leftPlate, "", kPlateColor);
    // The opponent's one line is too long for its plate at this size: it
    // wraps onto a second line.
    GameObject& leftLine = UIObject(scene, "OpponentScore", &leftPlate, {-8.0f, 0.0f},
                                    {kPlateWidth - 16.0f, 2.0f * kLineHeight}, {1.0f, 0.5f});
    auto leftText = AddText(leftLine, kScoreFontSize, TextAnchor::MiddleRight);
    leftText->wrap = true;
    auto leftKeeper = leftLine.AddBehaviour<PlayerScore>();
    leftKeeper->ScoreText = leftText;
    leftKeeper->LinkedChart = lanes.left;
    parts.leftScore = leftKeeper;

    GameObject& rightPlate =
        UIObject(scene, "PlayerScorePlate", &barObject, {(kBarWidth * 0.5f + kIconReach) * kUnscale, 0.0f},
                 {kPlateWidth, 3.0f * kLineHeight + 6.0f}, {0.0f, 0.5f});
    rightPlate.transform().SetLocalScale(Vec3{kUnscale, kUnscale, 1.0f});
    AddImage(rightPlate, "", kPlateColor);
    GameObject& rightLine = UIObject(scene, "PlayerScore", &rightPlate, {8.0f, 0.0f},
                                     {kPlateWidth - 16.0f, 3.0f * kLineHeight}, {0.0f, 0.5f});
    auto rightText = AddText(rightLine, kScoreFontSize, TextAnchor::MiddleLeft, FontStyle::Bold);
    rightText->wrap = false;
    auto rightKeeper = rightLine.AddBehaviour<PlayerScoreRight>();
    rightKeeper->ScoreText = rightText;
    rightKeeper->LinkedChart = lanes.right;
    parts.rightScore = rightKeeper;

    // --- the player's combo counter ---
    GameObject& combo = UIObject(scene, "PlayerCombo", &canvas, kComboAt, {240.0f, 90.0f});
    auto comboText = AddText(combo, kComboFontSize, TextAnchor::MiddleCenter, FontStyle::Bold);
    comboText->wrap = false;
    auto counter = combo.AddBehaviour<ComboCounter>();
    counter->Keeper = rightKeeper;
    counter->ComboText = comboText;
    counter->ShowFrom = 2;
    parts.combo = counter;

    // --- the audio offset, shown for a moment when nudged ---
    GameObject& offsetPlate = UIObject(scene, "AudioOffset", &canvas, {640.0f, 680.0f}, {360.0f, 36.0f});
    AddImage(offsetPlate, "", kPlateColor);
    GameObject& offsetLine = UIObject(scene, "AudioOffsetText", &offsetPlate, {0.0f, 0.0f}, {340.0f, 32.0f});
    auto offsetText = AddText(offsetLine, 18, TextAnchor::MiddleCenter);
    offsetText->wrap = false;
    auto nudge = canvas.AddBehaviour<AudioOffsetNudge>();
    nudge->OffsetText = offsetText;
    nudge->OffsetObject = Ref<GameObject>(&offsetPlate);

    // --- side plates (per song: the opponent's name; the player) ---
    for (std::size_t i = 0; i < kOpponentNames.size(); ++i) {
        GameObject& plate = UIObject(scene, std::string("OpponentPlate") + std::to_string(i), &canvas, {14.0f, 360.0f},
                                     {130.0f, 36.0f}, {0.0f, 0.5f});
        AddImage(plate, "", kOpponentColors[i].WithAlpha(0.85f));
        GameObject& label = UIObject(scene, "Name", &plate, {65.0f, 0.0f}, {130.0f, 36.0f});
        AddText(label, 18, TextAnchor::MiddleCenter, FontStyle::Bold)->text = kOpponentNames[i];
        plate.SetActive(i == 0);
        parts.leftPlates.emplace_back(&plate);
    }
    GameObject& playerPlate = UIObject(scene, "PlayerPlate", &canvas, {1266.0f, 360.0f}, {130.0f, 36.0f}, {1.0f, 0.5f});
    AddImage(playerPlate, "", kPlayerColor.WithAlpha(0.85f));
    GameObject& playerLabel = UIObject(scene, "Name", &playerPlate, {-65.0f, 0.0f}, {130.0f, 36.0f});
    AddText(playerLabel, 18, TextAnchor::MiddleCenter, FontStyle::Bold)->text = "YOU";
    playerPlate.SetActive(false);
    parts.rightPlate = Ref<GameObject>(&playerPlate);

    // --- count-in words, hidden until their beat ---
    std::array<Ref<GameObject>*, 6> words{&parts.ready, &parts.set, &parts.go, &parts.cls, &parts.starts, &parts.now};
    for (std::size_t i = 0; i < words.size(); ++i) {
        GameObject& word = UIObject(scene, "CountIn" + std::to_string(i), &canvas, {640.0f, 390.0f}, {520.0f, 220.0f});
        AddImage(word, art::kCountIn[i]);
        word.SetActive(false);
        // The song counts in with the first three words or the other three.
        if ((i >= 3) == UsesAlternateCountIn(StoredSongIndex())) scene.WillShow(std::string(art::kCountIn[i]));
        *words[i] = Ref<GameObject>(&word);
    }

    // --- pause button (the pause menu binds it), on the edge the bar leaves free ---
    GameObject& pause =
        UIObject(scene, "PauseButton", &canvas, {640.0f, StoredDownScroll() ? 34.0f : 686.0f}, {52.0f, 52.0f});
    AddImage(pause, art::kPauseIcon)->raycastTarget = true;
    pause.AddBehaviour<Button>();
    parts.pauseButton = Ref<GameObject>(&pause);

    // --- result panels and the rate panel, shown by the match end ---
    GameObject& panels = scene.CreateObject("Results", &canvas);
    panels.AddBehaviour<Canvas>()->sortingOrder = 10;
    parts.enemyWinner = ResultPanel(scene, panels, "EnemyWinner", "YOU LOSE", Color{1.0f, 0.4f, 0.4f, 1.0f}, false,
                                    parts.scoreLoser, lanes.right);
    parts.playerWinner = ResultPanel(scene, panels, "PlayerWinner", "YOU WIN!", Color{0.45f, 1.0f, 0.55f, 1.0f}, true,
                                     parts.scoreWinner, lanes.right);
    // The rate panel; its buttons go to the left spawner, wired with it.
    GameObject& rate = UIObject(scene, "RatePanel", &panels, {640.0f, 360.0f}, {640.0f, 300.0f});
    AddImage(rate, art::kPanelDark)->raycastTarget = true;
    GameObject& rateText = UIObject(scene, "Text", &rate, {0.0f, 50.0f}, {580.0f, 120.0f});
    AddText(rateText, 28, TextAnchor::MiddleCenter, FontStyle::Bold)->text =
        "Enjoying Arrow Clash?\nRate it on the store!";
    parts.rateButton = LabelButton(scene, rate, "rate", "RATE IT", {-140.0f, -80.0f}, {220.0f, 66.0f}, 24);
    parts.backToGameButton = LabelButton(scene, rate, "backToGame", "NOT NOW", {140.0f, -80.0f}, {220.0f, 66.0f}, 24);
    rate.SetActive(false);
    parts.ratePanel = Ref<GameObject>(&rate);
    parts.canvas = Ref<GameObject>(&canvas);
    return parts;
}

}  // namespace ac::song_scene
