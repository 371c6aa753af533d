#include "ads/pallas_ads.h"

#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "platform/storage/store.h"

namespace ac {

PallasAds* PallasAds::Instance() {
    if (!instance) instance = FindBehaviour<PallasAds>(true);
    return instance ? instance.get() : nullptr;
}

void PallasAds::OnCreate() {
    AdRequests::SetFinder([]() -> AdRequests* { return PallasAds::Instance(); });
    InitializePallasAds();
}

void PallasAds::OnStart() {
    // The wrapper found by Instance() before its first frame (AdManager asks
    // on its creation) is the registered one too, and must survive the loads
    // as well; only a different, later wrapper gives way.
    if (!instance || instance.get() == this) {
        instance = Ref<PallasAds>(this);
        KeepAcrossLoads(gameObject());
    } else {
        Destroy(*this);
        return;
    }
    _bannerId = _androidBannerId;
    _interstitialId = _androidInterstitialId;
    _rewardedId = _androidRewardedId;
}

void PallasAds::OnDestroy() { ads().Forget(this); }

void PallasAds::InitializePallasAds() {
    if (!isPallasEnabled) return;
    _gameId = androidID;
    ads().Initialize(_gameId, _testMode, this);
}

void PallasAds::OnInitializationComplete() {
    LoadPallasInterstitialAd();
    LoadPallasRewardedAd();
}

void PallasAds::OnInitializationFailed(AdInitializationError error, const std::string& message) {
    LogLine("Pallas Ads Initialization Failed: " + std::string(NameOf(error)) + " - " + message);
}

void PallasAds::LoadPallasInterstitialAd() {
    if (isPallasEnabled) ads().Load(_interstitialId, this);
}

void PallasAds::ShowPallasInterstitialAd() {
    if (!isPallasEnabled) return;
    ads().Show(_interstitialId, this);
    LoadPallasInterstitialAd();
}

void PallasAds::ShowPallasAd() {
    LogLine("counter1 " + std::to_string(counter1));
    switch (counter1) {
        case 0:
            ShowPallasInterstitialAd();
            counter1 = 1;
            break;
        case 1: counter1 = 2; break;
        case 2:
            ShowPallasInterstitialAd();
            counter1 = 0;
            break;
        default: counter1 = 0; break;
    }
}

void PallasAds::LoadPallasRewardedAd() {
    if (isPallasEnabled) ads().Load(_rewardedId, this);
}

void PallasAds::ShowPallasRewardedAd() {
    if (isPallasEnabled)
        ads().Show(_rewardedId, this);
    else
        AdRequests::RewardUnavailable.Fire(NoReward::AdsOff);
}

void PallasAds::OnAdLoaded(const std::string&) {}

void PallasAds::OnAdFailedToLoad(const std::string& placement, AdLoadError error, const std::string& message) {
    LogLine("Error loading Ad Unit: " + placement + " - " + std::string(NameOf(error)) + " - " + message);
}

void PallasAds::OnShowFailure(const std::string& placement, AdShowError error, const std::string& message) {
    LogLine("Error showing Ad Unit " + placement + ": " + std::string(NameOf(error)) + " - " + message);
    if (placement == _rewardedId) AdRequests::RewardUnavailable.Fire(NoReward::ShowFailed);
}

void PallasAds::OnShowStart(const std::string&) {}
void PallasAds::OnShowClick(const std::string&) {}

void PallasAds::OnShowComplete(const std::string& placement, AdShowCompletion completion) {
    if (placement != _rewardedId || completion != AdShowCompletion::Completed) return;
    const int item = store().GetInt("unlockSong");
    store().RaiseInt("unlocked_item" + std::to_string(item), 1);
    store().Save();
    AdRequests::UnlocksChanged.Fire();  // the live song list, if any, shows it
    ads().Load(_rewardedId, this);
}

void PallasAds::SetPallasBannerBottom() {
    if (isPallasEnabled) ads().SetBannerPosition(BannerPosition::BottomCenter);
}

void PallasAds::SetPallasBannerTop() {
    if (isPallasEnabled) ads().SetBannerPosition(BannerPosition::TopCenter);
}

void PallasAds::LoadPallasBanner() {
    if (!isPallasEnabled) return;
    Ref<PallasAds> self(this);
    BannerLoadOptions options;
    options.loadCallback = [self] {
        if (self) self->OnBannerLoaded();
    };
    options.errorCallback = [self](const std::string& message) {
        if (self) self->OnBannerError(message);
    };
    ads().LoadBanner(_bannerId, std::move(options));
}

void PallasAds::ShowPallasBannerAd() {
    if (!isPallasEnabled) return;
    Ref<PallasAds> self(this);
    BannerShowOptions options;
    options.clickCallback = [self] {
        if (self) self->OnBannerClicked();
    };
    options.hideCallback = [self] {
        if (self) self->OnBannerHidden();
    };
    options.showCallback = [self] {
        if (self) self->OnBannerShown();
    };
    ads().ShowBanner(_bannerId, std::move(options));
}

void PallasAds::HidePallasBannerAd() {
    if (isPallasEnabled) ads().HideBanner(false);
}

void PallasAds::OnBannerLoaded() { ShowPallasBannerAd(); }

void PallasAds::OnBannerError(const std::string& message) { LogLine("Banner Error: " + message); }

}  // namespace ac
