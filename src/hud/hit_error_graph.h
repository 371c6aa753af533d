#pragma once
// The results' hit-error graph: every press of the player's that hit a note,
// as a dot at its note's time in the song (x, left to right over the song)
// and at its offset from the note (y: early above the middle, late below,
// the edges at the hit window), coloured by the band it fell in; the mean
// offset as a line across, and the mean and spread in a text beside it.
// The builder draws the bands behind (they are scene art); Plot puts the
// dots in, once.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <string>
#include <vector>

namespace ac {

class GameObject;
class Text;
class UIRect;
struct LaneStats;

class HitErrorGraph final : public BehaviourOf<HitErrorGraph> {
public:
    Ref<UIRect> Area;             // the plot's rectangle (pivot in the middle)
    Ref<GameObject> DotTemplate;  // an inactive child with a UIRect and an Image
    Ref<UIRect> MeanLine;         // moved to the mean; hidden without hits
    Ref<Text> FiguresText;        // "Mean ... Spread ..."
    float WindowMs = 143.0f;      // the offset at the plot's top and bottom edges
    // Upper offsets (ms) of the bands, narrowest first, and their dots' colours;
    // a dot beyond the last band takes the last colour.
    std::vector<float> BandMs;
    std::vector<Color> BandColors;

    // Puts a dot per hit of `stats` over a song of `songSeconds` (the x range;
    // the latest note stretches it when longer). A second call does nothing.
    void Plot(const LaneStats& stats, float songSeconds);
    int dots() const { return dots_; }

    // The dot's place in the plot's own frame (middle 0,0) for an offset and a note time.
    Vec2 DotAt(double offsetMs, float noteSeconds, float songSeconds) const;

private:
    Color ColorOf(double offsetMs) const;
    bool plotted_ = false;
    int dots_ = 0;
};

// A mean offset in milliseconds to a tenth: "4.2 ms late", "1.0 ms early" or
// "On time (0.0 ms)"; NaN (no hit yet): empty.
std::string HitOffsetText(double meanMs);
// "Mean: 4.2 ms late | Spread: 11.0 ms"; empty before the first hit.
std::string HitFiguresText(double meanMs, double spreadMs);

}  // namespace ac
