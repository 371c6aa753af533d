#pragma once
// The transition scene's behaviour: 4 seconds after its start it loads the
// scene named under "nextscene" (the home screen when that is empty or names
// no scene of the game), and it asks for the paced interstitial at once.

#include <string>

#include "platform/core/behaviour.h"

namespace ac {

class GoToNextScene final : public BehaviourOf<GoToNextScene> {
public:
    std::string nextpage;  // what "nextscene" held when it was read

protected:
    void OnStart() override;
    NamedMethods namedMethods() const override;

private:
    void _go_next_scene();
};

}  // namespace ac
