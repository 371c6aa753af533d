#pragma once
// Asks the ad service wrapper to initialise; one lives for the run.

#include "platform/core/behaviour.h"

namespace ac {

class AdManager final : public BehaviourOf<AdManager> {
public:
    static AdManager* Instance();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    static inline Ref<AdManager> instance;
};

}  // namespace ac
