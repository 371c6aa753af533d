// What the result panels show below their title: the score line and timing,
// the song's best on this difficulty, the hits by rank word beside the rank
// pictures, the longest combo and the grade, "NEW BEST", and the hit-error
// graph with its bands. Board coordinates: the board's middle is 0,0.

#include "core/lane_speed.h"
#include "hud/hit_error_graph.h"
#include "hud/player_score.h"
#include "hud/result_details.h"
#include "lanes/judging.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_rect.h"
#include "scenes/song_scene_art.h"
#include "scenes/song_scene_parts.h"
#include "platform/ui/widgets.h"

#include <array>
#include <string>

namespace ac::song_scene {

using namespace widgets;
namespace {

// The columns mirror each other about the middle. Centred here, a 540-wide text line spans -560 to
// -20 and the 500-wide graph 40 to 540, so neither crosses into the other half.
constexpr float kLeftColumn = -290.0f;
constexpr float kRightColumn = 290.0f;
constexpr Vec2 kGraphSize{500.0f, 200.0f};
constexpr float kGraphY = 40.0f;

constexpr Color kGold{1.0f, 0.86f, 0.30f, 1.0f};
constexpr Color kMissColor{1.0f, 0.45f, 0.45f, 1.0f};
constexpr Color kMutedText{0.80f, 0.80f, 0.90f, 1.0f};

// The dots' colours by band, narrowest first: the rank pictures' own.
constexpr std::array<Color, 5> kBandDots{
    Color{1.0f, 0.95f, 0.48f, 1.0f},   // Sick
    Color{0.61f, 1.0f, 0.54f, 1.0f},   // Good
    Color{1.0f, 0.75f, 0.48f, 1.0f},   // Bad
    Color{0.79f, 0.79f, 0.84f, 1.0f},  // Shizzle
    Color{0.62f, 0.62f, 0.70f, 1.0f},  // hit without a word
};

// Offset (ms) at which a hit's accuracy falls to the keeper's threshold.
float BandMs(float threshold) { return DistanceForAccuracy(threshold) / kNotesSpeed * 1000.0f; }

// Makes a one-line text with no words in it. Callers keep the returned reference to fill it later
// or set its colour. Wrapping is off, so long words run past the box instead of dropping onto the
// row below.
Ref<Text> Line(Scene& scene, GameObject& board, const std::string& name, Vec2 at, Vec2 size, int fontSize,
               TextAnchor anchor = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Normal) {
    GameObject& object = UIObject(scene, name, &board, at, size);
    auto text = AddText(object, "", fontSize, anchor, kInk, style);
    text->wrap = false;
    return text;
}

// Builds the graph's panel from back to front, since later siblings are drawn over earlier ones:
// bands, centre line, mean line, labels, dot. The caption and figures hang on the board instead,
// so their positions add kGraphY, while everything inside the panel is placed from its own middle.
Ref<HitErrorGraph> Graph(Scene& scene, GameObject& board, const PlayerScoreRight& keeper) {
    Line(scene, board, "HitTimingCaption", {kRightColumn, kGraphY + kGraphSize.y * 0.5f + 22.0f}, {kGraphSize.x, 30.0f},
         20, TextAnchor::MiddleCenter, FontStyle::Bold)
        ->text = "Hit timing over the song";
    GameObject& object = UIObject(scene, "HitErrorGraph", &board, {kRightColumn, kGraphY}, kGraphSize);
    AddImage(object, "", Color{0.02f, 0.02f, 0.05f, 0.85f});
    auto graph = object.AddBehaviour<HitErrorGraph>();
    graph->Area = object.GetBehaviour<UIRect>();
    // The same distance-to-milliseconds conversion as the bands, so the two can be divided by each
    // other below. At a speed of 10 units a second, for instance, a distance of 1 would be 100 ms.
    graph->WindowMs = kInputLeaniency / kNotesSpeed * 1000.0f;
    // Narrowest first, in the order of kBandDots: one index picks both a band's width and its
    // colour. Changing one list means changing the other.
    graph->BandMs = {BandMs(keeper.SickThreshold), BandMs(keeper.GoodThreshold), BandMs(keeper.BadThreshold),
                     BandMs(keeper.ShizzleThreshold)};
    // All five colours go over although there are four bands; the fifth has no strip of its own.
    graph->BandColors.assign(kBandDots.begin(), kBandDots.end());
    // The bands, widest first, so each narrower one lies over the last.
    for (std::size_t i = graph->BandMs.size(); i-- > 0;) {
        // Offsets run both ways from the middle, so a band as wide as the window fills all 200.
        // One of half the window is 100 high, 50 above the centre line and 50 below.
        const float height = kGraphSize.y * graph->BandMs[i] / graph->WindowMs;
        GameObject& band = UIObject(scene, "Band" + std::to_string(i), &object, {0.0f, 0.0f}, {kGraphSize.x, height});
        // Narrower bands are more opaque: 0.14 for the widest (i = 3), then 0.18, 0.22 and 0.26.
        // The strips overlap, so the middle is tinted by all four.
        AddImage(band, "", kBandDots[i].WithAlpha(0.10f + 0.04f * static_cast<float>(4 - i)));
    }
    GameObject& centre = UIObject(scene, "OnTime", &object, {0.0f, 0.0f}, {kGraphSize.x, 1.0f});
    AddImage(centre, "", Color{1.0f, 1.0f, 1.0f, 0.35f});
    // Starts on the centre line. It is made after the bands and that line, so it stays visible
    // over both.
    GameObject& mean = UIObject(scene, "MeanLine", &object, {0.0f, 0.0f}, {kGraphSize.x, 2.0f});
    AddImage(mean, "", kGold);
    graph->MeanLine = mean.GetBehaviour<UIRect>();
    // The sign puts "early" at y = 88 and "late" at -88, 12 in from the panel's edges. The pivot
    // on the left edge makes x = -244 where the label begins, not its middle.
    for (const auto& [name, words, y] :
         {std::tuple{"EarlyLabel", "early", 1.0f}, std::tuple{"LateLabel", "late", -1.0f}}) {
        GameObject& label =
            UIObject(scene, name, &object, {-kGraphSize.x * 0.5f + 6.0f, y * (kGraphSize.y * 0.5f - 12.0f)},
                     {80.0f, 22.0f}, {0.0f, 0.5f});
        auto text = AddText(label, "", 16, TextAnchor::MiddleLeft);
        text->text = words;
        text->color = kMutedText;
    }
    GameObject& dot = UIObject(scene, "Dot", &object, {0.0f, 0.0f}, {6.0f, 6.0f});
    AddImage(dot, art::kDot);
    // Hidden, so no stray dot sits in the middle of the panel; the graph only gets a reference to
    // it.
    dot.SetActive(false);
    graph->DotTemplate = Ref<GameObject>(&dot);
    graph->FiguresText = Line(scene, board, "HitFigures", {kRightColumn, kGraphY - kGraphSize.y * 0.5f - 24.0f},
                              {kGraphSize.x, 30.0f}, 20);
    return graph;
}

}  // namespace

// Places every text and picture, then shares them out: the caller gets the score and timing lines,
// ResultDetails the rest. The keeper must exist already, because its thresholds are read here to
// size the bands; a later change to them would not resize the strips.
ResultTexts AddResultDetails(Scene& scene, GameObject& board, const Ref<PlayerScoreRight>& keeper,
                             const Ref<PlayerChartRight>& lanes) {
    ResultTexts texts;
    // --- left column: score line, timing, best, judgements, combo, grade ---
    texts.score = Line(scene, board, "Score", {kLeftColumn, 146.0f}, {540.0f, 92.0f}, 24);
    texts.timing = Line(scene, board, "Timing", {kLeftColumn, 86.0f}, {540.0f, 28.0f}, 20);
    auto details = board.AddBehaviour<ResultDetails>();
    details->Keeper = keeper;
    details->Lanes = lanes;
    details->BestText = Line(scene, board, "SongBest", {kLeftColumn, 58.0f}, {540.0f, 28.0f}, 18);
    details->BestText->color = kMutedText;

    // Index order is shared with JudgementTexts: 0 to 3 are the pictured ranks and 4, past the end
    // of this array, is the miss row, which gets a word instead.
    constexpr std::array<std::string_view, 4> kPictures{art::kRankSick, art::kRankGood, art::kRankBad,
                                                        art::kRankShizzle};
    // Five rows fall at y = 18, -20, -58, -96 and -134; being 34 high, they keep a gap of 4.
    constexpr float kRowsTop = 18.0f, kRowStep = 38.0f, kPictureX = -470.0f;
    for (std::size_t i = 0; i < 5; ++i) {
        const float y = kRowsTop - kRowStep * static_cast<float>(i);
        GameObject& row = UIObject(scene, "Judgement" + std::to_string(i), &board, {kPictureX, y}, {102.0f, 34.0f});
        if (i < kPictures.size()) {
            AddImage(row, kPictures[i]);
            scene.WillShow(std::string(kPictures[i]));
        } else {
            auto miss = AddText(row, "", 22, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
            miss->text = "MISS";
            miss->color = kMissColor;
        }
        details->JudgementTexts[i] = Line(scene, board, "JudgementCount" + std::to_string(i), {kPictureX + 120.0f, y},
                                          {110.0f, 34.0f}, 24, TextAnchor::MiddleLeft, FontStyle::Bold);
    }
    // Level with the first judgement row. Its box starts at x = -220, clear of the counts, which
    // end at -295.
    details->ComboText = Line(scene, board, "MaxCombo", {-110.0f, 18.0f}, {220.0f, 34.0f}, 22, TextAnchor::MiddleCenter,
                              FontStyle::Bold);
    GameObject& grade = UIObject(scene, "GradePicture", &board, {-110.0f, -66.0f}, {120.0f, 120.0f});
    details->GradeImage = AddImage(grade, "");
    // No grade is chosen while the board is built, so all six letters are announced.
    for (const char* letter : {"s", "a", "b", "c", "d", "f"}) scene.WillShow(std::string("art/grades/") + letter);
    details->GradeText = Line(scene, board, "Grade", {-110.0f, -138.0f}, {220.0f, 28.0f}, 20);

    // --- the new best, under the title ---
    GameObject& newBest = UIObject(scene, "NewBest", &board, {0.0f, 214.0f}, {560.0f, 34.0f});
    AddImage(newBest, "", Color{0.0f, 0.0f, 0.0f, 0.45f});
    details->NewBestText = Line(scene, newBest, "NewBestText", {0.0f, 0.0f}, {560.0f, 34.0f}, 22,
                                TextAnchor::MiddleCenter, FontStyle::Bold);
    details->NewBestText->color = kGold;
    newBest.SetActive(false);
    details->NewBest = Ref<GameObject>(&newBest);

    // --- right column: the graph ---
    details->Graph = Graph(scene, board, *keeper);
    texts.details = details;
    return texts;
}

}  // namespace ac::song_scene
