#include "menus/main_menu_manager.h"

#include "menus/scene_changer.h"
#include "menus/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

namespace {
void Show(const Ref<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }
}  // namespace

NamedMethods MainMenuManager::namedMethods() const {
    static const NamedMethod kTable[] = {Named("_storymode", &MainMenuManager::_storymode),
                                         Named("_freeplay", &MainMenuManager::_freeplay),
                                         Named("_backhome", &MainMenuManager::_backhome)};
    return {"MainMenuManager", kTable};
}

void MainMenuManager::OnCreate() {
    if (!instance) instance = Ref<MainMenuManager>(this);
}

void MainMenuManager::OnStart() {
    Show(MenuPanel, true);
    Show(SettingsPanel, false);
    Show(NewVersionPanel, false);
    if (engine().RandomRange(0, 3) == 2 && store().GetInt("updateok") == 0) Show(NewVersionPanel, true);
    checkScroll();
}

void MainMenuManager::OnUpdate() { BackButtonPressed(); }

void MainMenuManager::BackButtonPressed() {
    if (!input().MenuKeyDown(Key::Escape)) return;
    if (Shown(SettingsPanel) || Shown(NewVersionPanel)) {
        backToMenu();
    } else {
        backToHome();
    }
}

void MainMenuManager::pressStoryMode() { Invoke("_storymode", 1.0f); }
void MainMenuManager::_storymode() {
    // The story is played alone, whatever free play last chose.
    if (store().GetInt("players") == 2) store().SetInt("players", 1);
    SceneChanger::LoadScene(std::string(scene_names::kSong));
}

void MainMenuManager::pressFreePlay() { Invoke("_freeplay", 2.0f); }
void MainMenuManager::_freeplay() { LoadThroughTransition(scene_names::kSongsList); }

void MainMenuManager::backToHome() { Invoke("_backhome", 1.0f); }
void MainMenuManager::_backhome() { LoadThroughTransition(scene_names::kHome); }

void MainMenuManager::goToSetting() {
    Show(MenuPanel, false);
    Show(SettingsPanel, true);
}

void MainMenuManager::backToMenu() {
    Show(SettingsPanel, false);
    Show(NewVersionPanel, false);
    Show(MenuPanel, true);
}

void MainMenuManager::setDownScroll() {
    store().SetInt("scrll", 0);
    store().Save();
    checkScroll();
}

void MainMenuManager::setUpScroll() {
    store().SetInt("scrll", 1);
    store().Save();
    checkScroll();
}

void MainMenuManager::rate() {
    store().SetInt("updateok", 1);
    store().Save();
    engine().OpenURL(linkGame);
}

void MainMenuManager::OpenControlSettings() { SceneChanger::LoadScene(std::string(scene_names::kSettings)); }

void MainMenuManager::checkScroll() {
    // The direction in force: the lanes play up scroll only for 1.
    const bool up = store().GetInt("scrll") == 1;
    if (DownButton) DownButton->interactable = up;
    if (UpButton) UpButton->interactable = !up;
    Show(downscroll, !up);
    Show(upscroll, up);
}

}  // namespace ac
