#pragma once
// Fixes the target frame rate once per scene that holds one, and carries the
// lag machine: a debugging aid that loads every frame with a random amount of
// busy work (G switches it on, H off) to show that timing survives slow frames.
// Nothing calls DebugLagMachine on its own; a scene binds it to every frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <cstdint>

namespace ac {

class TimeSettings final : public BehaviourOf<TimeSettings> {
public:
    int TargetFramerate = 120;

    void DebugLagMachine();

    bool lagMachineActive() const { return LagMachineActive; }
    float busyIterations() const { return rr; }
    static Ref<TimeSettings> registered() { return ThisInstance; }

    void OnStart() override;

private:
    static inline Ref<TimeSettings> ThisInstance;
    bool LagMachineActive = false;
    float rr = 0.0f;
    float rc = 0.0f;
    volatile std::int64_t busySink_ = 0;
};

}  // namespace ac
