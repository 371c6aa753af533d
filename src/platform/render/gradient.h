#pragma once

#include <vector>

#include "platform/core/math.h"

namespace ac {

// A colour along 0..1 built from colour keys and alpha keys, each blended
// linearly and clamped at its ends. No keys: opaque white.
struct Gradient {
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
    Color Evaluate(float time) const;
    static Gradient TwoColors(Color start, Color end);
};

}  // namespace ac
