#pragma once
// The wrapper over the ad service that lives for the whole run: it keeps an
// interstitial and a rewarded advertisement loaded, lets two of every three
// interstitial requests through, and unlocks the song the player asked for
// when a rewarded advertisement has run to its end.

#include <string>

#include "core/ad_requests.h"
#include "core/game_config.h"
#include "platform/services/ad_service.h"
#include "platform/core/behaviour.h"

namespace ac {

class PallasAds final : public BehaviourOf<PallasAds>,
                        public IAdInitializationListener,
                        public IAdLoadListener,
                        public IAdShowListener,
                        public AdRequests {
public:
    bool isPallasEnabled = true;
    int counter1 = 0;  // interstitial pacing: 0 show, 1 skip, 2 show

    // The registered wrapper; looks among the loaded scenes when none is
    // registered (or it went). nullptr when there is none at all.
    static PallasAds* Instance();

    void InitializePallasAds();
    void LoadPallasInterstitialAd();
    void ShowPallasInterstitialAd();
    // The paced request of the scene flow and the match end.
    void ShowPallasAd() override;
    void LoadPallasRewardedAd();
    void ShowPallasRewardedAd() override;
    void SetPacingCounter(int value) override { counter1 = value; }

    void SetPallasBannerBottom();
    void SetPallasBannerTop();
    void LoadPallasBanner();
    void HidePallasBannerAd();

    // Service callbacks (main thread).
    void OnInitializationComplete() override;
    void OnInitializationFailed(AdInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placement) override;
    void OnAdFailedToLoad(const std::string& placement, AdLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& placement, AdShowError error, const std::string& message) override;
    void OnShowStart(const std::string& placement) override;
    void OnShowClick(const std::string& placement) override;
    void OnShowComplete(const std::string& placement, AdShowCompletion completion) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void ShowPallasBannerAd();
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);
    void OnBannerClicked() {}
    void OnBannerShown() {}
    void OnBannerHidden() {}

    bool _testMode = false;
    std::string androidID = std::string(config::kAdGameId);
    std::string iosID = std::string(config::kAdGameId);
    BannerPosition _bannerPosition = BannerPosition::BottomCenter;
    std::string _androidBannerId = "banner";
    std::string _iOSBannerId = "banner";
    std::string _androidInterstitialId = "video";
    std::string _iOSInterstitialId = "video";
    std::string _androidRewardedId = "rewardedVideo";
    std::string _iOSRewardedId = "rewardedVideo";
    std::string _bannerId;
    std::string _interstitialId;
    std::string _rewardedId;
    std::string _gameId;

    static inline Ref<PallasAds> instance;
};

}  // namespace ac
