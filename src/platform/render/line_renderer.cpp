#include "platform/render/line_renderer.h"

#include <algorithm>
#include <utility>

namespace ac {

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }

void LineRenderer::SetColors(Color start, Color end) { colorGradient = Gradient::TwoColors(start, end); }

void LineRenderer::SetWidths(float start, float end) {
    widthMultiplier = 1.0f;
    widthCurve = AnimationCurve::Linear(start, end);
}

}  // namespace ac
