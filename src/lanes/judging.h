#pragma once
// The judge's arithmetic: the hit window, the accuracy of a hit and the
// limit of an early release. Everything is in units of arrow progress (0 at
// the spawn point, 1 at the receptor) and in single precision, as the lanes
// compare it; keep it that way, or a press right on a window edge may change
// sides.

#include "platform/core/math.h"

namespace ac {

// The hit window of half-width `leniency` around the receptor, both bounds
// included.
constexpr float HitWindowStart(float leniency) { return 1.0f - leniency; }
constexpr float HitWindowEnd(float leniency) { return leniency + 1.0f; }
constexpr bool InHitWindow(float progress, float leniency) {
    return HitWindowStart(leniency) <= progress && progress <= HitWindowEnd(leniency);
}

// Maps `value` from start1..stop1 onto start2..stop2, without clamping.
constexpr float Remap(float value, float start1, float stop1, float start2, float stop2) {
    return start2 + (value - start1) / (stop1 - start1) * (stop2 - start2);
}

// Accuracy (0..1) of a hit at `progress`: 1 within 0.02 of the receptor,
// then 5 less per unit of distance, 0 from a distance of 0.22 on. Early and
// late hits are folded onto one side of the receptor.
constexpr float HitAccuracy(float progress) {
    const float folded = progress <= 1.0f ? progress : 1.0f - (progress - 1.0f);
    return Clamp01(Remap(folded, 0.8f, 1.0f, 0.0f, 1.0f) + 0.1f);
}

// How far from the receptor (progress) a hit still earns `accuracy`: the
// inverse of HitAccuracy on its sloping part (accuracy 0.1 to 1).
constexpr float DistanceForAccuracy(float accuracy) { return (1.1f - accuracy) * 0.2f; }

// Letting go of a held hold note before its progress reaches this limit is
// an early release (a combo break). `threshold` divides the trail: at 0.5
// the limit lies beyond the point where a held note ends by itself, so every
// release of a live note is early; above 1 it moves inside the trail.
constexpr float ReleaseLimit(float trailLength, float threshold) { return trailLength / threshold + 1.0f; }
constexpr bool IsEarlyRelease(float progress, float trailLength, float threshold) {
    return progress < ReleaseLimit(trailLength, threshold);
}

}  // namespace ac
