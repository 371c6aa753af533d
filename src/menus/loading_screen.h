#pragma once
// The loading screen: loads SceneChanger::NextSceneName in the background
// and lets the engine switch to it when it is ready.

#include "platform/core/behaviour.h"

namespace ac {

class LoadingScreen final : public BehaviourOf<LoadingScreen> {
protected:
    void OnStart() override;
};

}  // namespace ac
