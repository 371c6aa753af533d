#pragma once

#include <cstddef>
#include <vector>

namespace ac {

// A piecewise-linear curve of keys (time, value), evaluated clamped at its
// ends. An empty curve evaluates to 1 (a width curve that changes nothing).
struct AnimationCurve {
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };
    std::vector<Key> keys;  // kept sorted by time

    AnimationCurve() = default;
    static AnimationCurve Constant(float value);
    static AnimationCurve Linear(float startValue, float endValue);

    // Inserts keeping the keys sorted; a key at an existing time is added after it.
    void AddKey(float time, float value);
    float Evaluate(float time) const;
    std::size_t length() const { return keys.size(); }
};

}  // namespace ac
