#pragma once

// World units and the stage camera. The stage is the plane z = 0, seen by a
// perspective Camera looking along +z. The default camera (at z = -10, field
// of view 60 degrees vertical, no rotation) sees a 20.53 x 11.55 unit window
// of the stage centred on the camera's x, y: one world unit is 62.35
// reference pixels (720 / 11.547), and +y is up. Objects closer to the camera
// (smaller z) look bigger; the near limit is Camera::nearClip.
//
// Screen points are in the reference layout (reference_layout.h).

#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ac {

// Perspective camera. Its object's world position is the eye; its rotation
// turns the view (no rotation: looking along +z, +y up). The camera with the
// highest depth among the enabled cameras of active objects draws the stage
// (ties: the one created first); see Camera::Main.
class Camera final : public BehaviourOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // nothing nearer than this along the view is drawn
    float depth = 0.0f;
    Color backgroundColor{0.08f, 0.06f, 0.12f, 1.0f};

    // Projection into the reference layout for this camera: x, y in reference
    // pixels (origin bottom-left, y up); z is the distance along the view
    // (negative or below nearClip means not visible).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The point of the stage plane z = 0 seen at reference pixel `screen`;
    // absent if the view ray runs parallel to the plane or away from it.
    std::optional<Vec3> ScreenToStagePoint(Vec2 screen) const;
    // Reference pixels per world unit at view distance `distance`.
    float PixelsPerUnitAt(float distance) const;

    // The drawing camera, or an empty Ref when there is none.
    static Ref<Camera> Main();
};

}  // namespace ac
