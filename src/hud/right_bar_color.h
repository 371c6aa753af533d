#pragma once
// Colours the player's half of the versus bar.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class Image;

class RightBarColor final : public BehaviourOf<RightBarColor> {
public:
    Ref<Image> RBar;
    std::vector<Color> RightBarColour;  // element 0 used

    // RBar takes RightBarColour[0] for songs 0..19; other songs change nothing.
    void checkBarColor();

    void OnStart() override;
};

}  // namespace ac
