/*
 * Stores which item was pressed, then hands over: playing keeps the zero-based index and loads the
 * song scene, unlocking keeps the item number as given and requests a rewarded advertisement.
 */
#include "menus/to_pass_value.h"

#include "core/ad_requests.h"
#include "menus/scene_changer.h"
#include "menus/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

void ToPassValue::OnCreate() {
    if (!instance) instance = Ref<ToPassValue>(this);
}

void ToPassValue::playitem(int n) {
    store().SetInt("play", n - 1);
    store().Save();
    LoadThroughTransition(scene_names::kSong);
}

void ToPassValue::tryitem(int n) { unlockSongPallas(n); }

void ToPassValue::unlockSongPallas(int number) {
    store().SetInt("unlockSong", number);
    // Without an AdRequests object, listeners get the AdsOff reason instead.
    if (AdRequests* ads = AdRequests::Find())
        ads->ShowPallasRewardedAd();
    else
        AdRequests::RewardUnavailable.Fire(AdRequests::NoReward::AdsOff);
}

}  // namespace ac
