#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/shown_sprite.h"

namespace ac {

// A textured quad in the object's plane: `size` world units (times the
// object's scale), centred on the object's position at `pivot`, turned with
// the object. Drawn back to front by sortingOrder, then by distance from the
// camera (farther first), then in creation order.
class SpriteRenderer final : public BehaviourOf<SpriteRenderer, ShownSprite> {
public:
    // sprite (ShownSprite): empty = a plain quad of `color`
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int sortingOrder = 0;
    Vec2 size{1.0f, 1.0f};
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false;
    bool flipY = false;
    std::shared_ptr<Material> material;  // may be empty
};

}  // namespace ac
