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
#include "hud/song_progress.h"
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
#include "platform/ui/widgets.h"

#include <array>
#include <string>

namespace ac::song_scene {

using namespace widgets;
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
// Everything of the HUD but the side plates keeps to the middle column
// between the two sides' lanes (the opponent's end near x 450, the player's
// begin near x 830): the bar on the edge away from the receptors, the score
// plates stacked beside it towards the middle of the screen, the combo
// further in, above the characters' heads.
constexpr float kColumnWidth = 352.0f;
// From the bar's middle to the near edge of the first plate: past the icons,
// which stand kIconSize / 2 over and under the bar.
constexpr float kPlateGap = kIconSize * 0.5f + 4.0f;
// The text size keeps the lines readable in an 800 x 600 window (12 window
// pixels and more at that window's scale of 0.625).
constexpr int kScoreFontSize = 20;
constexpr float kLineHeight = 25.0f;  // one line of the score text, with its spacing
constexpr float kPlayerPlateHeight = 3.0f * kLineHeight + 6.0f;
constexpr float kOpponentPlateHeight = 2.0f * kLineHeight + 10.0f;
// The combo counter, in the middle column below the plates (down scroll) or
// near the top edge, where the receptors leave room (up scroll).
constexpr Vec2 kComboDownScrollAt{640.0f, 455.0f};
constexpr Vec2 kComboUpScrollAt{640.0f, 610.0f};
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
// won, the player's results (song_scene_results.cpp) and the results buttons
// (the next song only after a win).
Ref<GameObject> ResultPanel(Scene& scene, GameObject& canvas, const std::string& name, const char* title,
                            Color titleColor, bool won, Ref<Text>& scoreText, HudParts& parts,
                            const Ref<PlayerChartRight>& lanes) {
    GameObject& panel = UIObject(scene, name, &canvas, {640.0f, 360.0f}, {1280.0f, 720.0f});
    AddImage(panel, "", Color{0.0f, 0.0f, 0.0f, 0.72f})->raycastTarget = true;
    GameObject& board = Panel(scene, panel, "Board", {0.0f, 0.0f}, {1180.0f, 670.0f});
    GameObject& heading = UIObject(scene, "Title", &board, {0.0f, 268.0f}, {700.0f, 70.0f});
    AddText(heading, title, 52, TextAnchor::MiddleCenter, titleColor, FontStyle::Bold);
    const ResultTexts texts = AddResultDetails(scene, board, parts.rightScore, lanes);
    scoreText = texts.score;
    parts.resultDetails.push_back(texts.details);
    // The player's mean early or late, as rhythm players read it.
    auto timingLine = texts.timing->gameObject().AddBehaviour<MeanHitLine>();
    timingLine->Lanes = lanes;
    timingLine->Target = texts.timing;

    auto manager = panel.AddBehaviour<GameOverManager>();
    constexpr Vec2 kButtonSize{210.0f, 72.0f};
    constexpr float kButtonsY = -228.0f;
    const float left = won ? -230.0f : -115.0f;
    float x = left;
    if (won) {
        Bind(LabelButton(scene, board, "playNextSong", "NEXT SONG", {x, kButtonsY}, {}, kButtonSize, 24), manager,
             &GameOverManager::playNextSong);
        x += 230.0f;
    }
    Bind(LabelButton(scene, board, "restartSong", "RESTART", {x, kButtonsY}, {}, kButtonSize, 24), manager,
         &GameOverManager::restartSong);
    x += 230.0f;
    Bind(LabelButton(scene, board, "goSongsScene", "SONG LIST", {x, kButtonsY}, {}, kButtonSize, 24), manager,
         &GameOverManager::goSongsScene);
    Bind(LabelButton(scene, board, "rate", "RATE US", {0.0f, -298.0f}, {}, {170.0f, 50.0f}, 20), manager,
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

    // --- score lines, on dark plates stacked off the bar so they follow it ---
    // Towards the middle of the screen: down from the bar at the top in down
    // scroll, up from it at the bottom otherwise.
    const bool downScroll = StoredDownScroll();
    const float inwards = downScroll ? -1.0f : 1.0f;
    const float playerPlateY = inwards * (kPlateGap + kPlayerPlateHeight * 0.5f);
    const float opponentPlateY = inwards * (kPlateGap + kPlayerPlateHeight + 4.0f + kOpponentPlateHeight * 0.5f);
    // A plate on the bar's column with one side's score text; the opponent's
    // one line is too long for the column, so it wraps onto a second line.
    const auto plate = [&](const char* plateName, const char* lineName, float y, float plateHeight, float lineHeight,
                           bool wrap) -> Ref<Text> {
        GameObject& plateObject =
            UIObject(scene, plateName, &barObject, {0.0f, y * kUnscale}, {kColumnWidth, plateHeight});
        plateObject.transform().SetLocalScale(Vec3{kUnscale, kUnscale, 1.0f});
        AddImage(plateObject, "", kPlateColor);
        GameObject& line = UIObject(scene, lineName, &plateObject, {0.0f, 0.0f}, {kColumnWidth - 16.0f, lineHeight});
        auto text = AddText(line, "", kScoreFontSize, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
        text->wrap = wrap;
        return text;
    };
    const Ref<Text> rightText =
        plate("PlayerScorePlate", "PlayerScore", playerPlateY, kPlayerPlateHeight, 3.0f * kLineHeight, false);
    auto rightKeeper = rightText->gameObject().AddBehaviour<PlayerScoreRight>();
    rightKeeper->ScoreText = rightText;
    rightKeeper->LinkedChart = lanes.right;
    parts.rightScore = rightKeeper;

    const Ref<Text> leftText =
        plate("OpponentScorePlate", "OpponentScore", opponentPlateY, kOpponentPlateHeight, kOpponentPlateHeight, true);
    auto leftKeeper = leftText->gameObject().AddBehaviour<PlayerScore>();
    leftKeeper->ScoreText = leftText;
    leftKeeper->LinkedChart = lanes.left;
    parts.leftScore = leftKeeper;

    // --- the player's combo counter ---
    GameObject& combo =
        UIObject(scene, "PlayerCombo", &canvas, downScroll ? kComboDownScrollAt : kComboUpScrollAt, {200.0f, 90.0f});
    auto comboText = AddText(combo, "", kComboFontSize, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
    comboText->wrap = false;
    comboText->outline = true;
    auto counter = combo.AddBehaviour<ComboCounter>();
    counter->Keeper = rightKeeper;
    counter->ComboText = comboText;
    counter->ShowFrom = 2;
    parts.combo = counter;

    // --- the audio offset, shown for a moment when nudged ---
    GameObject& offsetPlate = UIObject(scene, "AudioOffset", &canvas, {640.0f, 680.0f}, {360.0f, 36.0f});
    AddImage(offsetPlate, "", kPlateColor);
    GameObject& offsetLine = UIObject(scene, "AudioOffsetText", &offsetPlate, {0.0f, 0.0f}, {340.0f, 32.0f});
    auto offsetText = AddText(offsetLine, "", 18, TextAnchor::MiddleCenter);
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
        AddText(label, TwoPlayerMatch() ? "PLAYER 2" : kOpponentNames[i], 18, TextAnchor::MiddleCenter, kInk,
                FontStyle::Bold);
        plate.SetActive(i == 0);
        parts.leftPlates.emplace_back(&plate);
    }
    GameObject& playerPlate = UIObject(scene, "PlayerPlate", &canvas, {1266.0f, 360.0f}, {130.0f, 36.0f}, {1.0f, 0.5f});
    AddImage(playerPlate, "", kPlayerColor.WithAlpha(0.85f));
    GameObject& playerLabel = UIObject(scene, "Name", &playerPlate, {-65.0f, 0.0f}, {130.0f, 36.0f});
    AddText(playerLabel, TwoPlayerMatch() ? "PLAYER 1" : "YOU", 18, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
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

    // --- the song's progress, a thin bar along the edge the receptors face
    // (the bar's edge is the other one), the times beside the pause button ---
    {
        constexpr float kProgressHeight = 5.0f;
        const float edgeY = downScroll ? kProgressHeight * 0.5f : 720.0f - kProgressHeight * 0.5f;
        GameObject& track = UIObject(scene, "SongProgress", &canvas, {640.0f, edgeY}, {1280.0f, kProgressHeight});
        AddImage(track, "", Color{0.0f, 0.0f, 0.0f, 0.45f});
        GameObject& fill =
            UIObject(scene, "SongProgressFill", &track, {-640.0f, 0.0f}, {0.0f, kProgressHeight}, {0.0f, 0.5f});
        AddImage(fill, "", kPlayerColor);
        GameObject& times =
            UIObject(scene, "SongTime", &canvas, {724.0f, downScroll ? 22.0f : 698.0f}, {110.0f, 26.0f}, {0.0f, 0.5f});
        auto timeText = AddText(times, "", 16, TextAnchor::MiddleLeft, kInk, FontStyle::Bold);
        timeText->wrap = false;
        timeText->outline = true;
        auto progress = track.AddBehaviour<SongProgress>();
        progress->Fill = fill.GetBehaviour<UIRect>();
        progress->TimeText = timeText;
        progress->FullWidth = 1280.0f;
        parts.progress = progress;
    }

    // --- result panels and the rate panel, shown by the match end ---
    GameObject& panels = scene.CreateObject("Results", &canvas);
    panels.AddBehaviour<Canvas>()->sortingOrder = 10;
    // Two players: the panels name the winner (no next song: nothing was unlocked).
    const bool two = TwoPlayerMatch();
    parts.enemyWinner = ResultPanel(scene, panels, "EnemyWinner", two ? "PLAYER 2 WINS!" : "YOU LOSE",
                                    Color{1.0f, 0.4f, 0.4f, 1.0f}, false, parts.scoreLoser, parts, lanes.right);
    parts.playerWinner = ResultPanel(scene, panels, "PlayerWinner", two ? "PLAYER 1 WINS!" : "YOU WIN!",
                                     Color{0.45f, 1.0f, 0.55f, 1.0f}, !two, parts.scoreWinner, parts, lanes.right);
    // The rate panel; its buttons go to the left spawner, wired with it.
    GameObject& rate = Panel(scene, panels, "RatePanel", {640.0f, 360.0f}, {640.0f, 300.0f}, kPanelDarkArt);
    GameObject& rateText = UIObject(scene, "Text", &rate, {0.0f, 50.0f}, {580.0f, 120.0f});
    AddText(rateText, "Enjoying Arrow Clash?\nRate it on the store!", 28, TextAnchor::MiddleCenter, kInk,
            FontStyle::Bold);
    parts.rateButton = LabelButton(scene, rate, "rate", "RATE IT", {-140.0f, -80.0f}, {}, {220.0f, 66.0f}, 24);
    parts.backToGameButton =
        LabelButton(scene, rate, "backToGame", "NOT NOW", {140.0f, -80.0f}, {}, {220.0f, 66.0f}, 24);
    rate.SetActive(false);
    parts.ratePanel = Ref<GameObject>(&rate);
    parts.canvas = Ref<GameObject>(&canvas);
    return parts;
}

}  // namespace ac::song_scene
