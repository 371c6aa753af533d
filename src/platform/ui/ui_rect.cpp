#include "platform/ui/ui_rect.h"

#include "platform/core/object.h"

namespace ac {

UIRectArea UIRect::worldRect() const {
    const Transform& t = transform();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float fx = (i == 1 || i == 2) ? 1.0f : 0.0f;
        const float fy = (i >= 2) ? 1.0f : 0.0f;
        const Vec3 p = t.TransformPoint(Vec3{(fx - pivot.x) * size.x, (fy - pivot.y) * size.y, 0.0f});
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace ac
