#pragma once

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/render/animation_curve.h"
#include "platform/render/gradient.h"
#include "platform/render/material.h"

namespace ac {

// A strip through positionCount points, widthCurve(t) x widthMultiplier
// world units wide at t = 0 (first point) .. 1 (last point), coloured by
// colorGradient along t. Points are world positions unless useWorldSpace is
// false, when they are in the object's local frame.
class LineRenderer final : public BehaviourOf<LineRenderer> {
public:
    bool useWorldSpace = true;
    int sortingOrder = 0;
    float widthMultiplier = 0.1f;
    AnimationCurve widthCurve;  // empty: 1 along the whole strip
    Gradient colorGradient;     // empty: white
    std::shared_ptr<Material> material;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with zero points or cuts the strip to `count` points.
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 position);  // ignored outside 0..positionCount-1
    Vec3 GetPosition(int index) const;           // zero outside the range
    void SetPositions(std::vector<Vec3> positions);
    const std::vector<Vec3>& positions() const { return positions_; }

    // Two-colour and two-width shorthands over the gradient and the curve.
    Color startColor() const { return colorGradient.Evaluate(0.0f); }
    Color endColor() const { return colorGradient.Evaluate(1.0f); }
    void SetColors(Color start, Color end);
    void SetWidths(float start, float end);

private:
    std::vector<Vec3> positions_;
};

}  // namespace ac
