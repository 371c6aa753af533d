#pragma once
// The fixed label of the play area.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class PlayerChart;
class Text;

class PlayAreaDebug final : public BehaviourOf<PlayAreaDebug> {
public:
    Ref<PlayerChart> Player;  // not read
    Ref<Text> Display;

    void OnUpdate() override;
};

inline constexpr const char* kPlayAreaLabel = "Press Q to start chart";

}  // namespace ac
