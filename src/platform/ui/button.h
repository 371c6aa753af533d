#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/ui/color_block.h"

namespace ac {

// A clickable control: a click (pointer down and up on it, interactable)
// fires onClick. Its Image (same object) shows the state tints. While enabled
// it belongs to its nearest FocusPanel (focus_panel.h), if any.
class Button final : public BehaviourOf<Button> {
public:
    bool interactable = true;
    ColorBlock colors;
    Event<> onClick;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ac
