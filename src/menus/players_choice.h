#pragma once
// Free play's choice of one or two players. Its handlers store "players" (1
// or 2) and save at once, so the song scene loaded next is played against the
// opponent or by a second player on the left side; the chosen one's button is
// the one that cannot be pressed again. Story mode plays alone.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class Button;
class GameObject;

class PlayersChoice final : public BehaviourOf<PlayersChoice> {
public:
    Ref<Button> OnePlayerButton;
    Ref<Button> TwoPlayersButton;
    // Shown on the chosen one's button; may be absent.
    Ref<GameObject> OnePlayerChosen;
    Ref<GameObject> TwoPlayersChosen;

    // Button handlers.
    void setOnePlayer();
    void setTwoPlayers();

    void UpdateDisplay();
    void OnStart() override;

private:
    void Choose(int players);
};

}  // namespace ac
