#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/shown_sprite.h"

namespace ac {

// An image filling its object's UIRect, tinted by `color`; without a sprite
// it is a plain rectangle of that colour.
class Image final : public BehaviourOf<Image, ShownSprite> {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
    std::shared_ptr<Material> material;
};

}  // namespace ac
