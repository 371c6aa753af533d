#pragma once
// Colours the opponent's half of the versus bar by opponent group.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class Image;

class LeftBarColor final : public BehaviourOf<LeftBarColor> {
public:
    Ref<Image> LBar;
    std::vector<Color> LeftBarColour;  // one per opponent group, 7 used

    // LBar takes LeftBarColour[group of the stored song]; songs outside 0..19
    // change nothing.
    void checkBarColor();

    void OnStart() override;
};

}  // namespace ac
