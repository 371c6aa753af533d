#include "ads/pallas_ads.h"

#include "platform/log.h"
#include "platform/object.h"

#include <string>

namespace ac {

PallasAds* PallasAds::Instance() {
    if (!instance) instance = FindBehaviour<PallasAds>(true);
    return instance ? instance.get() : nullptr;
}

void PallasAds::ShowPallasInterstitialAd() {
    if (!isPallasEnabled) return;
    LogLine("Ads: interstitial requested");
}

void PallasAds::ShowPallasAd() {
    LogLine("counter1 " + std::to_string(counter1));
    switch (counter1) {
        case 0:
            ShowPallasInterstitialAd();
            counter1 = 1;
            break;
        case 1:
            counter1 = 2;
            break;
        case 2:
            ShowPallasInterstitialAd();
            counter1 = 0;
            break;
        default:
            counter1 = 0;
            break;
    }
}

void PallasAds::ShowPallasRewardedAd() {
    if (!isPallasEnabled) return;
    LogLine("Ads: rewarded advertisement requested");
}

}  // namespace ac
