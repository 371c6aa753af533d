#pragma once
// Per-song objects beside the player's lanes.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class RightHandler final : public BehaviourOf<RightHandler> {
public:
    std::vector<Ref<GameObject>> Rhandler;  // element 0 used

    // Songs 0..19: element 0 on.
    void checkHandler();

    void OnStart() override;
};

}  // namespace ac
