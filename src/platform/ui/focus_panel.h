#pragma once

#include "platform/core/behaviour.h"

namespace ac {

// Marks a panel for keyboard focus: the arrow keys move a visible focus
// between the interactable buttons of the panel shown on top (the panel of
// the topmost such button), Enter or the keypad's Enter presses the focused
// one. Buttons outside every focus panel never take the keyboard focus, so
// screens that use the arrow keys for play keep them.
class FocusPanel : public BehaviourOf<FocusPanel> {};

}  // namespace ac
