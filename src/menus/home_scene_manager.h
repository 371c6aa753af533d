#pragma once
// The home screen: the start button and the exit question. The back key
// (Escape) only toggles the exit panel; the game quits through QuitGame.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace ac {

class HomeSceneManager final : public BehaviourOf<HomeSceneManager> {
public:
    static inline Ref<HomeSceneManager> instance;

    Ref<GameObject> HomePanel;
    Ref<GameObject> exitPanel;

    // Button handlers.
    void pressStart();  // startgame 1 second later
    void startgame();   // loads "MainMenu"
    void _exit();       // the exit question
    void _gohome();     // back from it
    void QuitGame();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    NamedMethods namedMethods() const override;

private:
    void BackButtonPressed();
};

}  // namespace ac
