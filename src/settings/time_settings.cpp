#include "settings/time_settings.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"

namespace ac {

namespace {
constexpr float kRedrawSeconds = 0.25f;
constexpr int kFewestIterations = 10000;
constexpr int kMostIterations = 2000000;  // exclusive
}  // namespace

void TimeSettings::OnStart() {
    // A registration whose object went with its scene tests as empty.
    if (ThisInstance) {
        Destroy(gameObject());
        return;
    }
    ThisInstance = Ref<TimeSettings>(this);
    time().SetTargetFrameRate(TargetFramerate);
}

void TimeSettings::DebugLagMachine() {
    const Input& in = input();
    if (in.GetKeyDown(Key::G)) LagMachineActive = true;
    if (in.GetKeyDown(Key::H)) LagMachineActive = false;

    rc += time().deltaTime();
    if (rc > kRedrawSeconds) {
        rr = static_cast<float>(engine().RandomRangeExclusive(kFewestIterations, kMostIterations));
        rc = 0.0f;
    }
    if (LagMachineActive) {
        // Every store to the volatile sink must happen: the loop is there to
        // spend time and must not be folded away.
        const auto count = static_cast<std::int64_t>(rr);
        for (std::int64_t i = 0; i < count; ++i) busySink_ = i;
    }
}

}  // namespace ac
