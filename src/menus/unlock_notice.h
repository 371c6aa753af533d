#pragma once
// Says on screen why an unlock button brought no advertisement (they are
// off, or the service failed to show one), for a few seconds, instead of
// leaving the player to wait for nothing.

#include <string_view>

#include "core/ad_requests.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace ac {

class UnlockNotice final : public BehaviourOf<UnlockNotice> {
public:
    Ref<GameObject> Notice;  // shown with the words, hidden again
    Ref<Text> NoticeText;
    float ShowSeconds = 4.0f;

    static std::string_view Words(AdRequests::NoReward why);
    float shownSeconds() const { return shown_; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Say(AdRequests::NoReward why);

    float shown_ = 0.0f;
};

}  // namespace ac
