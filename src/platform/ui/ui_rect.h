#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ac {

// An axis-aligned rectangle of the reference layout (y up).
struct UIRectArea {
    float x = 0.0f;  // left
    float y = 0.0f;  // bottom
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// The rectangle of a UI object: `size` reference pixels before the object's
// world scale, placed so that `pivot` (0..1 of the rectangle; 0,0 the
// bottom-left corner) sits at the object's world position.
class UIRect final : public BehaviourOf<UIRect> {
public:
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    float width() const { return size.x; }
    float height() const { return size.y; }
    void SetWidth(float w) { size.x = w; }
    void SetHeight(float h) { size.y = h; }
    // The rectangle as drawn (world scale applied; a negative scale flips it
    // about the pivot but the area stays a proper rectangle).
    UIRectArea worldRect() const;
    bool Contains(Vec2 referencePoint) const { return worldRect().Contains(referencePoint); }
};

}  // namespace ac
