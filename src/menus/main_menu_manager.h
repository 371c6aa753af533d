#pragma once
// The main menu: story mode, free play, the settings panel with the scroll
// direction, and the new-version panel offered one visit in four until a
// rate button was used.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"

namespace ac {

class MainMenuManager final : public BehaviourOf<MainMenuManager> {
public:
    static inline Ref<MainMenuManager> instance;

    std::string linkGame;  // the store page
    Ref<GameObject> MenuPanel;
    Ref<GameObject> SettingsPanel;
    Ref<GameObject> NewVersionPanel;
    Ref<GameObject> upscroll;    // shown while up scroll is in force
    Ref<GameObject> downscroll;  // shown while down scroll is in force
    Ref<Button> UpButton;
    Ref<Button> DownButton;

    // Button handlers.
    void pressStoryMode();  // _storymode 1 second later
    void pressFreePlay();   // _freeplay 2 seconds later
    void backToHome();      // _backhome 1 second later
    void _backhome();       // home through the transition scene
    void goToSetting();
    void backToMenu();
    void setDownScroll();
    void setUpScroll();
    void rate();
    void OpenControlSettings();  // the control settings screen
    void checkScroll();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    NamedMethods namedMethods() const override;

private:
    void _storymode();
    void _freeplay();
    void BackButtonPressed();
};

}  // namespace ac
