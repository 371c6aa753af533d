#pragma once
// The free-play song list: thirty items, each with a locked and an unlocked
// view, the best scores, and the buttons that leave the list.

#include <array>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace ac {

inline constexpr int kListItems = 30;
// Items 1 to 20 stand for the twenty songs; 21 to 30 are extra slots.
inline constexpr int kSongItems = 20;

class SongsListManager final : public BehaviourOf<SongsListManager> {
public:
    static inline Ref<SongsListManager> instance;

    std::string linkGame;  // the store page
    // item[N - 1] is item N: element 0 its locked view, element 1 its unlocked
    // view (items 1 to 20 hold both).
    std::array<std::vector<Ref<GameObject>>, kListItems> item;
    // myScore[N - 1] is item N's best-score text.
    std::array<Ref<Text>, kListItems> myScore;

    // Lock views from the stored unlock state (also after a reward).
    void checksongs();
    // Best scores of songs 0 to 19 into their texts; 0 leaves the text alone.
    void checkScore();

    // Button handlers.
    void startgame();   // _startGame 2.5 seconds later: the song stored last
    void backToMenu();  // _backmenu 1 second later
    void goHome();      // _gohome 1 second later
    void rate();        // the store page; "updateok" is left as it is

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    NamedMethods namedMethods() const override;

private:
    void _startGame();
    void _backmenu();
    void _gohome();
    void BackButtonPressed();
};

}  // namespace ac
