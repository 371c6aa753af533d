#include "menus/unlock_notice.h"

#include "platform/engine/engine.h"

namespace ac {

std::string_view UnlockNotice::Words(AdRequests::NoReward why) {
    switch (why) {
        case AdRequests::NoReward::AdsOff:
            return "Advertisements are off, so none can unlock this song.\nWin the song before it to unlock it.";
        case AdRequests::NoReward::ShowFailed:
            return "No advertisement could be shown. Try again later,\nor win the song before it to unlock it.";
    }
    return "";
}

void UnlockNotice::OnCreate() {
    // Subscribed with this behaviour as owner: it goes with the scene.
    AdRequests::RewardUnavailable.Subscribe(*this, [this](AdRequests::NoReward why) { Say(why); });
}

void UnlockNotice::Say(AdRequests::NoReward why) {
    if (NoticeText) NoticeText->text = std::string(Words(why));
    if (Notice) Notice->SetActive(true);
    shown_ = 0.0f;
}

void UnlockNotice::OnUpdate() {
    if (!Notice || !Notice->activeSelf()) return;
    // Real time: the words stay as long whatever the time scale.
    shown_ += time().unscaledDeltaTime();
    if (shown_ > ShowSeconds) Notice->SetActive(false);
}

}  // namespace ac
