#pragma once
// Per-song objects beside the opponent's lanes.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class LeftHandler final : public BehaviourOf<LeftHandler> {
public:
    std::vector<Ref<GameObject>> Lhandler;  // one per opponent group, 7 used

    // Songs 0..19: the opponent group's element on, the others off.
    void checkHandler();

    void OnStart() override;
};

}  // namespace ac
