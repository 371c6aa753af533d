#pragma once
// The wrapper over the ad service: one for the run, kept across scene loads.
// This version carries only the interstitial pacing the match end and the
// transition scene rely on; requests go to the log.

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace ac {

class PallasAds final : public BehaviourOf<PallasAds> {
public:
    // The registered wrapper; when none is, the first found among the loaded
    // scenes is registered. nullptr when there is none.
    static PallasAds* Instance();

    bool isPallasEnabled = true;
    int counter1 = 0;  // interstitial pacing: 0 show, 1 skip, 2 show

    void ShowPallasInterstitialAd();
    // Two of every three requests show an interstitial.
    void ShowPallasAd();
    void ShowPallasRewardedAd();

private:
    static inline Ref<PallasAds> instance;
};

}  // namespace ac
