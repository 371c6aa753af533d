#include "platform/render/animation_curve.h"

#include <algorithm>

namespace ac {

AnimationCurve AnimationCurve::Constant(float value) {
    AnimationCurve c;
    c.AddKey(0.0f, value);
    return c;
}

AnimationCurve AnimationCurve::Linear(float startValue, float endValue) {
    AnimationCurve c;
    c.AddKey(0.0f, startValue);
    c.AddKey(1.0f, endValue);
    return c;
}

void AnimationCurve::AddKey(float time, float value) {
    auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, Key{time, value});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 1.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *hi;
    const Key& a = *(hi - 1);
    const float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

}  // namespace ac
