#pragma once

#include "platform/core/behaviour.h"

namespace ac {

// Groups UI under an object: everything below it draws in its sortingOrder
// (higher on top). UI outside any canvas draws at order 0.
class Canvas final : public BehaviourOf<Canvas> {
public:
    int sortingOrder = 0;
};

}  // namespace ac
