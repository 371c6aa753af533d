#include "menus/go_to_next_scene.h"

#include "core/ad_requests.h"
#include "menus/scene_changer.h"
#include "menus/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/storage/store.h"

namespace ac {

NamedMethods GoToNextScene::namedMethods() const {
    static const NamedMethod kTable[] = {Named("_go_next_scene", &GoToNextScene::_go_next_scene)};
    return {"GoToNextScene", kTable};
}

void GoToNextScene::OnStart() {
    Invoke("_go_next_scene", 4.0f);
    if (AdRequests* ads = AdRequests::Find()) ads->ShowPallasAd();
}

void GoToNextScene::_go_next_scene() {
    nextpage = store().GetString("nextscene");
    if (nextpage.empty()) {
        SceneChanger::LoadScene(std::string(scene_names::kHome));
        return;
    }
    if (!scenes().IsRegistered(nextpage)) {
        // A stored name from another version, or a damaged store: the home
        // screen rather than a dead end.
        LogLine("TransitionScene: \"nextscene\" names no scene (\"" + nextpage + "\"); loading \"HomeScene\"");
        SceneChanger::LoadScene(std::string(scene_names::kHome));
        return;
    }
    SceneChanger::LoadScene(nextpage);
}

}  // namespace ac
