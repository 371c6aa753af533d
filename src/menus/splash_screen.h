#pragma once
// The first scene's behaviour: survives every load and goes to the home
// screen 4 seconds after the start.

#include "platform/core/behaviour.h"

namespace ac {

class SplashScreen final : public BehaviourOf<SplashScreen> {
protected:
    void OnStart() override;
    NamedMethods namedMethods() const override;

private:
    void _go_home_scene();
};

}  // namespace ac
