#pragma once
// An empty behaviour that scenes may carry beside the ad wrapper; it has no
// fields and does nothing.

#include "platform/core/behaviour.h"

namespace ac {

class PallasAdsManager final : public BehaviourOf<PallasAdsManager> {};

}  // namespace ac
