#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ac {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold };

// A text inside its object's UIRect. fontSize is in reference pixels; long
// lines wrap at the rectangle's width when `wrap` is set, otherwise they run
// past it. Lines break at '\n' either way.
class Text final : public BehaviourOf<Text> {
public:
    std::string text;
    int fontSize = 14;
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    bool wrap = true;
    bool raycastTarget = true;
    // A dark rim around the glyphs, so the text reads over any picture.
    bool outline = false;
};

}  // namespace ac
