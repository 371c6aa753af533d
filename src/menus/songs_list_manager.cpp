/*
 * Shows the song list's lock state and best scores from the store and leaves the list through
 * delayed calls. The lock views are drawn on start and again when AdRequests reports a change of
 * unlocks; scores are read on start only. Each leaving button hands Invoke a name that also stands
 * in the namedMethods table, and the method of that name loads the next scene through the
 * transition.
 */
#include "menus/songs_list_manager.h"

#include "core/ad_requests.h"
#include "hud/number_format.h"
#include "menus/scene_changer.h"
#include "menus/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

namespace {
void ShowViews(std::vector<Ref<GameObject>>& views, bool unlocked) {
    // An item whose list holds fewer than two views is left as the scene set it.
    if (views.size() < 2) return;
    if (views[0]) views[0]->SetActive(!unlocked);
    if (views[1]) views[1]->SetActive(unlocked);
}
}  // namespace

NamedMethods SongsListManager::namedMethods() const {
    static const NamedMethod kTable[] = {Named("_startGame", &SongsListManager::_startGame),
                                         Named("_backmenu", &SongsListManager::_backmenu),
                                         Named("_gohome", &SongsListManager::_gohome)};
    return {"SongsListManager", kTable};
}

void SongsListManager::OnCreate() {
    if (!instance) instance = Ref<SongsListManager>(this);
    // After a reward: only the registered list redraws (the subscription ends with this one).
    AdRequests::UnlocksChanged.Subscribe(*this, [this] {
        if (instance.get() == this) checksongs();
    });
}

void SongsListManager::OnStart() {
    checksongs();
    checkScore();
}

void SongsListManager::OnUpdate() { BackButtonPressed(); }

// Held, not just pressed: every frame it is held schedules another call;
// the first one leaves the scene and takes the rest with it.
void SongsListManager::BackButtonPressed() {
    if (input().GetKey(Key::Escape) || input().GetKey(Key::PadB)) backToMenu();
}

void SongsListManager::checksongs() {
    // Item 1 is shown unlocked without asking the store, which is why the loop starts at 2.
    ShowViews(item[0], true);
    for (int n = 2; n <= kSongItems; ++n) {
        // Keys count from 1 but the array from 0: "unlocked_item2" drives item[1]. A stored value
        // other than 1 shows the item locked.
        ShowViews(item[static_cast<std::size_t>(n - 1)], store().GetInt("unlocked_item" + std::to_string(n)) == 1);
    }
}

void SongsListManager::checkScore() {
    for (int k = 0; k < kSongItems; ++k) {
        // Score keys count from 0, unlike the unlock keys: "score0" fills the text of item 1.
        const float score = store().GetFloat("score" + std::to_string(k));
        if (score == 0.0f) continue;
        if (const Ref<Text>& text = myScore[static_cast<std::size_t>(k)]) text->text = FormatGroupedWhole(score);
    }
}

void SongsListManager::startgame() { Invoke("_startGame", 2.5f); }
void SongsListManager::_startGame() { LoadThroughTransition(scene_names::kSong); }

void SongsListManager::backToMenu() { Invoke("_backmenu", 1.0f); }
void SongsListManager::_backmenu() { LoadThroughTransition(scene_names::kMainMenu); }

void SongsListManager::goHome() { Invoke("_gohome", 1.0f); }
void SongsListManager::_gohome() { LoadThroughTransition(scene_names::kHome); }

void SongsListManager::rate() { engine().OpenURL(linkGame); }

}  // namespace ac
