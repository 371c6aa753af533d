#pragma once

#include <string>

#include "platform/core/math.h"

namespace ac {

// Texture settings shared by every renderer that holds the same material
// (like a material asset: cloning a renderer shares its material). Texture
// coordinates run 0..1 across a sprite or image (origin bottom-left) and
// along a line strip; the texture is sampled at uv * textureScale +
// textureOffset and repeats outside 0..1, so moving textureOffset scrolls it.
struct Material {
    std::string texture;  // resource path of the image; empty = the renderer's own sprite
    Vec2 textureScale{1.0f, 1.0f};
    Vec2 textureOffset{0.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the renderer's own colour
};

}  // namespace ac
