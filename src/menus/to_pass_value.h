#pragma once
// The play and unlock handlers of the song list's items. The scene binds the
// button of item N to playitem(N) (object "playitemN") or tryitem(N)
// (object "tryitemN").

#include "platform/core/behaviour.h"

namespace ac {

class ToPassValue final : public BehaviourOf<ToPassValue> {
public:
    static inline Ref<ToPassValue> instance;

    // Item N (1 to 30): "play" = N - 1 (saved), then the song through the
    // transition scene.
    void playitem(int n);
    // Item N: a rewarded advertisement that unlocks it.
    void tryitem(int n);

protected:
    void OnCreate() override;

private:
    void unlockSongPallas(int number);
};

}  // namespace ac
