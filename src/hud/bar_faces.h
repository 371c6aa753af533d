#pragma once
// The versus bar icons' faces: each icon shows its side's winning face while
// the bar stands far enough in that side's favour, its losing face while it
// stands far enough in the other's, and the middle face in between. The bar
// itself only moves the icons; this puts its icon images on them.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class VersusBar;

class BarFaces final : public BehaviourOf<BarFaces> {
public:
    Ref<VersusBar> Bar;
    // BarPosition above RightAheadAbove: the right icon's side (the nonzero
    // ID) leads; below LeftAheadBelow: the left icon's side leads.
    float RightAheadAbove = 0.8f;
    float LeftAheadBelow = 0.2f;

    // Puts the faces for the bar's current position on both icons.
    void ShowFaces();

    // After the frame's reports, so the faces match what the bar shows.
    void OnLateUpdate() override { ShowFaces(); }
};

}  // namespace ac
