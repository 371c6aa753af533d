#include "menus/go_to_next_scene.h"

#include "core/ad_requests.h"
#include "core/content_paths.h"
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
    // A match needs its song's audio: where the device fetches it on demand
    // (a browser page), the transition waits for it, showing how far it got.
    if (nextpage == scene_names::kSong) {
        const int song = store().GetInt("play");
        if (SongOf(song)) {
            const float got = engine().backend().FetchAssets(content::SongFolder(song));
            if (got < 1.0f) {
                if (waitedForAudio_ == 0) LogLine("TransitionScene: waiting for the song's audio");
                ++waitedForAudio_;
                Invoke("_go_next_scene", kAudioPollSeconds);
                return;
            }
        }
    }
    SceneChanger::LoadScene(nextpage);
}

}  // namespace ac
