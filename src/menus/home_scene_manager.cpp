#include "menus/home_scene_manager.h"

#include "menus/scene_changer.h"
#include "menus/scene_names.h"
#include "platform/engine/engine.h"

namespace ac {

NamedMethods HomeSceneManager::namedMethods() const {
    static const NamedMethod kTable[] = {Named("startgame", &HomeSceneManager::startgame)};
    return {"HomeSceneManager", kTable};
}

void HomeSceneManager::OnCreate() {
    if (!instance) instance = Ref<HomeSceneManager>(this);
}

void HomeSceneManager::OnStart() {
    if (HomePanel) HomePanel->SetActive(true);
    if (exitPanel) exitPanel->SetActive(false);
}

void HomeSceneManager::OnUpdate() { BackButtonPressed(); }

void HomeSceneManager::BackButtonPressed() {
    if (!input().MenuKeyDown(Key::Escape)) return;
    if (exitPanel && exitPanel->activeSelf()) {
        _gohome();
    } else {
        _exit();
    }
}

void HomeSceneManager::pressStart() { Invoke("startgame", 1.0f); }

void HomeSceneManager::startgame() { SceneChanger::LoadScene(std::string(scene_names::kMainMenu)); }

void HomeSceneManager::_exit() {
    if (HomePanel) HomePanel->SetActive(false);
    if (exitPanel) exitPanel->SetActive(true);
}

void HomeSceneManager::_gohome() {
    if (HomePanel) HomePanel->SetActive(true);
    if (exitPanel) exitPanel->SetActive(false);
}

void HomeSceneManager::QuitGame() { engine().RequestQuit(); }

}  // namespace ac
