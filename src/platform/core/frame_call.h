#pragma once
// A scene's binding of a method to every frame: the object's FrameCall runs
// `call` in the update phase while it is enabled. Scene builders use it for
// methods that their behaviours leave for the scene to drive.

#include <functional>

#include "platform/core/behaviour.h"

namespace ac {

class FrameCall final : public BehaviourOf<FrameCall> {
public:
    std::function<void()> call;

protected:
    void OnUpdate() override {
        if (call) call();
    }
};

}  // namespace ac
