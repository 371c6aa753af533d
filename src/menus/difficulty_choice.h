#pragma once
// The song list's choice of chart difficulty. Its two handlers store the
// choice under "difficulty" (0 normal, 1 hard) and save at once, so the song
// scene loaded next plays that difficulty's charts; the display shows the
// current choice in a text and makes its own button the one that cannot be
// pressed again. A scene builder binds the buttons' clicks to the handlers
// and sets the display fields; each may be absent.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <string>

namespace ac {

class Button;
class GameObject;
class Text;

class DifficultyChoice final : public BehaviourOf<DifficultyChoice> {
public:
    Ref<Text> DifficultyText;
    Ref<Button> NormalButton;
    Ref<Button> HardButton;
    // Marks shown on the chosen difficulty's button.
    Ref<GameObject> NormalChosen;
    Ref<GameObject> HardChosen;
    std::string NormalLabel = "Normal";
    std::string HardLabel = "Hard";

    // Button handlers.
    void setNormal();
    void setHard();

    // The stored choice shown again (also before the first frame).
    void UpdateDisplay();

    void OnStart() override;

private:
    void Choose(int difficulty);
};

}  // namespace ac
