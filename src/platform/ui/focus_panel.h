#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class Button;
class GameObject;

// Marks a panel for keyboard focus: the arrow keys move a visible focus
// between the interactable buttons of the panel shown on top (the enabled
// panel drawn last; one without such a button, an ad before its close button
// shows, holds the keyboard from the panels under it), Enter or the keypad's
// Enter presses the focused one. A panel that comes on top after its scene's first frame
// (a result panel, a settings panel, an ad's close button) takes the focus at
// once: the one it had when another panel covered it, else its opening one.
// Buttons outside every focus panel never take the keyboard focus, so screens
// that use the arrow keys for play keep them.
//
// A panel keeps its own list of buttons: a button joins its nearest panel
// while it is enabled, so the focus never searches the scenes.
class FocusPanel : public BehaviourOf<FocusPanel> {
public:
    FocusPanel() = default;
    // A clone starts with no buttons: its own join it.
    FocusPanel(const FocusPanel& other) : BehaviourOf<FocusPanel>(other), openingFocus(other.openingFocus) {}

    // The button focused when the panel opens, if not its first (the safe
    // answer of a question, so a second Enter does not quit).
    Ref<GameObject> openingFocus;

    // The buttons that joined it, in the order they did; some may be switched
    // off or gone since.
    const std::vector<Ref<Button>>& buttons() const { return buttons_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Button;
    friend class UISystem;
    void Join(Button& button);
    void Leave(const Button& button);

    std::vector<Ref<Button>> buttons_;
    Ref<GameObject> lastFocus_;  // its focus when another panel came over it
};

}  // namespace ac
