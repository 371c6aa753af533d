#include "ads/ad_manager.h"

#include "ads/pallas_ads.h"
#include "platform/core/object.h"

namespace ac {

AdManager* AdManager::Instance() {
    if (!instance) instance = FindBehaviour<AdManager>(true);
    return instance ? instance.get() : nullptr;
}

void AdManager::OnCreate() {
    if (PallasAds* ads = PallasAds::Instance()) ads->InitializePallasAds();
}

void AdManager::OnStart() {
    if (!instance || instance.get() == this) {
        instance = Ref<AdManager>(this);
        KeepAcrossLoads(gameObject());
    } else {
        Destroy(*this);
    }
}

}  // namespace ac
