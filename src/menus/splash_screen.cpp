/*
 * Queues one delayed call by name on start, which the namedMethods table ties to the method that
 * loads the home scene; both spellings have to match.
 */
#include "menus/splash_screen.h"

#include "menus/scene_changer.h"
#include "menus/scene_names.h"
#include "platform/core/object.h"

namespace ac {

NamedMethods SplashScreen::namedMethods() const {
    static const NamedMethod kTable[] = {Named("_go_home_scene", &SplashScreen::_go_home_scene)};
    return {"SplashScreen", kTable};
}

void SplashScreen::OnStart() {
    KeepAcrossLoads(gameObject());
    Invoke("_go_home_scene", 4.0f);
}

void SplashScreen::_go_home_scene() { SceneChanger::LoadScene(std::string(scene_names::kHome)); }

}  // namespace ac
