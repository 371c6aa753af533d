#pragma once
// Where the screens that ask for advertisements meet the ad wrapper. The
// transition scene, the song list and the match end sit beside or below the
// wrapper (ads/PallasAds) and cannot name it; the wrapper registers itself
// here and answers through this interface. With no wrapper the requests do
// nothing.

#include "platform/core/event.h"

namespace ac {

class AdRequests {
public:
    virtual ~AdRequests() = default;

    // The paced interstitial (two requests in three are let through).
    virtual void ShowPallasAd() = 0;
    // A rewarded advertisement; when it runs to its end the item stored under
    // "unlockSong" is unlocked.
    virtual void ShowPallasRewardedAd() = 0;
    // The pacing counter (0, 1 or 2): the match end sets it to 1 so that the
    // next request is let go.
    virtual void SetPacingCounter(int counter1) = 0;

    // The live wrapper, or nullptr.
    static AdRequests* Find() { return finder_ ? finder_() : nullptr; }
    // The wrapper's class tells how it is found (once, from its own code).
    static void SetFinder(AdRequests* (*finder)()) { finder_ = finder; }

    // Fired after a reward stored an unlock: a live song list shows it.
    static inline Event<> UnlocksChanged;

    // Why a rewarded advertisement asked for cannot come: advertisements are
    // off (or the game holds no wrapper), or the service failed to show one.
    enum class NoReward { AdsOff, ShowFailed };
    // Fired when an unlock request can lead to no reward, so that the screen
    // that asked can say so instead of waiting in silence.
    static inline Event<NoReward> RewardUnavailable;

private:
    static inline AdRequests* (*finder_)() = nullptr;
};

}  // namespace ac
