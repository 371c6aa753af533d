/*
 * Stores the choice of one or two players, then sets both buttons from the stored value, at start
 * and after each choice.
 */
#include "menus/players_choice.h"

#include "core/song_index.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"

namespace ac {

void PlayersChoice::OnStart() { UpdateDisplay(); }

void PlayersChoice::setOnePlayer() { Choose(1); }

void PlayersChoice::setTwoPlayers() { Choose(2); }

void PlayersChoice::Choose(int players) {
    store().SetInt("players", players);
    store().Save();
    UpdateDisplay();
}

void PlayersChoice::UpdateDisplay() {
    // Read back from the store so that OnStart and Choose share one path; unset references are
    // skipped.
    const bool two = StoredTwoPlayers();
    if (OnePlayerButton) OnePlayerButton->interactable = two;
    if (TwoPlayersButton) TwoPlayersButton->interactable = !two;
    if (OnePlayerChosen) OnePlayerChosen->SetActive(!two);
    if (TwoPlayersChosen) TwoPlayersChosen->SetActive(two);
}

}  // namespace ac
