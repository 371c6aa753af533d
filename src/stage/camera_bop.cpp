#include "stage/camera_bop.h"

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "stage/beat_events.h"

#include <algorithm>

namespace ac {

void CameraBop::Bop() {
    SetEnabled(true);
    Zoom = 1.0f;
}

void CameraBop::OnStart() {
    if (Cam) startFov = Cam->fieldOfView;
    subscribedTo_ = BeatEventOf(BopRate);
    if (subscribedTo_) token_ = subscribedTo_->Subscribe(*this, [this] { Bop(); });
}

void CameraBop::OnLateUpdate() {
    if (Zoom >= 0.0f) {
        if (Cam) Cam->fieldOfView = startFov + FovZoomAmmount * std::min(Zoom, 1.0f);
        Zoom = Zoom - time().deltaTime() * FovZoomSpeed;
    } else {
        if (Cam) Cam->fieldOfView = startFov;
        SetEnabled(false);
    }
}

void CameraBop::OnDestroy() {
    if (subscribedTo_) subscribedTo_->Unsubscribe(token_);
    subscribedTo_ = nullptr;
}

}  // namespace ac
