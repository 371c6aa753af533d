#pragma once
// The versus bar: one number, BarPosition, shows which side is ahead (0.5 is
// even; above it the side with a nonzero ID leads). Hits and misses of both
// lane controllers move it through SetBar; the two halves are sized from it
// and the two icons ride on their inner ends.

#include "core/side.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <string>
#include <vector>

namespace ac {

class Image;
class UIRect;

// The bar position after a report of `value` by the lane controller with
// `ID` (0 moves it down, any other up): reports count fully while the bar
// stands even or in the other side's favour, and fade out towards half a bar
// past the reporter's own end.
constexpr float BarAfterReport(float position, float value, int ID) {
    const auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    return ID != 0 ? position + (1.0f - clamp01(position - 0.5f)) * value : position - clamp01(position + 0.5f) * value;
}

class VersusBar final : public BehaviourOf<VersusBar> {
public:
    // The bar the lane controllers report to; set before the bar's first frame.
    static inline Ref<VersusBar> CurrentBar;

    std::vector<Ref<PlayerChart>> PlayerCharts;            // scroll flags counted at start
    std::vector<Ref<PlayerChartRight>> PlayerChartsRight;  // likewise
    Ref<Image> RightSprite;                                // icon on the inner end of RightBar
    Ref<UIRect> RightBar;                                  // BarMaxSize x clamp01(BarPosition) wide
    Ref<Image> LeftSprite;                                 // icon on the inner end of LeftBar
    Ref<UIRect> LeftBar;                                   // BarMaxSize x (1 - clamp01(BarPosition)) wide
    Ref<UIRect> DownscrollBarPosition;                     // may be empty: where the bar goes in down scroll
    // Icon images of each side (resource paths); the icons keep the images the
    // scene gives them.
    std::string RightLosing, RightMiddle, RightWinning;
    std::string LeftLosing, LeftMiddle, LeftWinning;
    float IconsPositionMultiplier = 0.1f;  // icon offset per unit of half width (times the bar's x scale)
    float BarMaxSize = 250.0f;             // full width of one half
    float BarPosition = 0.0f;              // the state; not clamped

    // Moves the bar by `value` for the lane controller with `ID` (0 moves it
    // down, any other up), weighted down while it stands in the reporter's
    // favour, and lays the halves and icons out again.
    void SetBar(float value, int ID);

    float leftSize() const { return BarLSize; }
    float rightSize() const { return BarRSize; }

    void OnStart() override;

private:
    float BarLSize = 0.0f;
    float BarRSize = 0.0f;
};

}  // namespace ac
