#pragma once
// Widens a camera's field of view for a moment on every beat of a chosen rate.

#include "core/chart.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace ac {

class Camera;

class CameraBop final : public BehaviourOf<CameraBop> {
public:
    Ref<Camera> Cam;
    BeatRate BopRate = BeatRate::Full;
    float FovZoomSpeed = 100.0f;  // Zoom units per second of decay
    float FovZoomAmmount = 5.0f;  // degrees of widening at the peak

    // Starts a bop: the after-update step comes on with Zoom 1.
    void Bop();

    float zoom() const { return Zoom; }

    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    float Zoom = 0.0f;  // 1 at a beat, decaying to below 0
    float startFov = 0.0f;
    Event<>* subscribedTo_ = nullptr;
    EventToken token_ = 0;
};

}  // namespace ac
