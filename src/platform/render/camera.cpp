#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/render/reference_layout.h"

namespace ac {

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 view = transform().InverseTransformPoint(world);
    const float ppu = PixelsPerUnitAt(1.0f);
    if (std::fabs(view.z) < 1e-6f) return {kReferenceWidth * 0.5f, kReferenceHeight * 0.5f, view.z};
    return {kReferenceWidth * 0.5f + view.x / view.z * ppu, kReferenceHeight * 0.5f + view.y / view.z * ppu, view.z};
}

std::optional<Vec3> Camera::ScreenToStagePoint(Vec2 screen) const {
    const float ppu = PixelsPerUnitAt(1.0f);
    const Vec3 viewDir{(screen.x - kReferenceWidth * 0.5f) / ppu, (screen.y - kReferenceHeight * 0.5f) / ppu, 1.0f};
    const Vec3 origin = transform().TransformPoint(Vec3{0, 0, 0});
    const Vec3 through = transform().TransformPoint(viewDir);
    const Vec3 ray = through - origin;
    if (std::fabs(ray.z) < 1e-9f) return std::nullopt;
    const float t = -origin.z / ray.z;
    if (t < 0.0f) return std::nullopt;
    return origin + ray * t;
}

Ref<Camera> Camera::Main() {
    Camera* best = nullptr;
    for (Behaviour* b : detail::AllBehaviours()) {
        if (b->destroyed() || !b->isActiveAndEnabled()) continue;
        if (auto* c = BehaviourAs<Camera>(b); c && (!best || c->depth > best->depth)) best = c;
    }
    return best ? Ref<Camera>(best) : Ref<Camera>();
}

float Camera::PixelsPerUnitAt(float distance) const {
    const float half = std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    return (kReferenceHeight * 0.5f) / (half * std::max(distance, 1e-6f));
}

}  // namespace ac
