#pragma once

// The advertising service: banner, interstitial and rewarded placements,
// reported through listener callbacks. This is the game's own local service:
// nothing goes over the network. It "loads" a placement after a short delay
// and shows a full-screen panel of its own over every scene:
//   interstitial  a countdown, then a `close` button; closing completes it
//   rewarded      a countdown and a `skip` button from the start; skipping
//                 reports Skipped, running to the end reports Completed
// What the panel advertises is drawn from the creatives the game hands in
// (SetCreatives: for example posters of the game's own songs).
//
// While a panel is shown the engine mutes the input of the scene under it
// (Input::SetMuted); the panel's buttons still take pointers and the
// keyboard focus (FocusPanel). Countdowns run in unscaled time, so a frozen
// match does not freeze an advertisement.
//
// Every callback is delivered on the main thread, from the engine's frame
// (the ad-service step after the UI events), never from inside the call
// that asked for it.
//
// Modes (--ads MODE): Normal; Test (every show completes at once, with no
// panel); Fail (initialising works, every load and show fails); Off (the
// service works as Normal: it is the game that stops asking).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ac {

class World;
class GameObject;
class Options;
class Text;

enum class AdMode { Normal, Test, Off, Fail };
// "normal", "test", "off", "fail"; nothing for another word.
std::optional<AdMode> AdModeFromName(std::string_view name);

enum class AdInitializationError { Internal, InvalidArgument };
enum class AdLoadError { Initialization, Internal, InvalidArgument, NoFill };
enum class AdShowError { NotInitialized, NotReady, InvalidArgument, AlreadyShowing, Internal };
enum class AdShowCompletion { Completed, Skipped, Unknown };
enum class BannerPosition { BottomCenter, TopCenter };

// The names the log lines use ("NotReady", "NoFill", ...).
std::string_view NameOf(AdInitializationError error);
std::string_view NameOf(AdLoadError error);
std::string_view NameOf(AdShowError error);
std::string_view NameOf(AdShowCompletion completion);

class IAdInitializationListener {
public:
    virtual ~IAdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdInitializationError error, const std::string& message) = 0;
};

class IAdLoadListener {
public:
    virtual ~IAdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placement) = 0;
    virtual void OnAdFailedToLoad(const std::string& placement, AdLoadError error, const std::string& message) = 0;
};

class IAdShowListener {
public:
    virtual ~IAdShowListener() = default;
    virtual void OnShowFailure(const std::string& placement, AdShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placement) = 0;
    virtual void OnShowClick(const std::string& placement) = 0;
    virtual void OnShowComplete(const std::string& placement, AdShowCompletion completion) = 0;
};

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string&)> errorCallback;
};
struct BannerShowOptions {
    std::function<void()> clickCallback;
    std::function<void()> hideCallback;
    std::function<void()> showCallback;
};

// What one advertisement shows.
struct AdCreative {
    std::string title;                      // the big line ("CHALKDUST")
    std::string line;                       // under it
    std::string image;                      // resource path of a picture; empty: none
    Color color{0.35f, 0.75f, 1.0f, 1.0f};  // accent
};

struct AdServiceConfig {
    AdMode mode = AdMode::Normal;
    double loadSeconds = 0.5;          // from a load request to "loaded"
    double interstitialSeconds = 5.0;  // countdown before `close` appears
    double rewardedSeconds = 8.0;      // length of a rewarded advertisement
    std::string interstitialPlacement = "video";
    std::string rewardedPlacement = "rewardedVideo";
    std::string bannerPlacement = "banner";
    // From the command-line options: "ads", "ad-load-seconds",
    // "ad-interstitial-seconds", "ad-rewarded-seconds".
    static AdServiceConfig FromOptions(const Options& options);
};

// Counts for the run report.
struct AdStats {
    int interstitialsShown = 0;
    int rewardedCompleted = 0;
    int rewardedSkipped = 0;
    int failures = 0;  // initialisation, load and show failures reported
};

class AdService {
public:
    AdService(World& world, AdServiceConfig config);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    AdServiceConfig& config() { return config_; }
    const AdStats& stats() const { return stats_; }

    void Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener);
    bool isInitialized() const { return initialized_; }
    void Load(const std::string& placement, IAdLoadListener* listener);
    void Show(const std::string& placement, IAdShowListener* listener);
    bool IsLoaded(const std::string& placement) const;

    void SetBannerPosition(BannerPosition position) { bannerPosition_ = position; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    void LoadBanner(const std::string& placement, BannerLoadOptions options);
    void ShowBanner(const std::string& placement, BannerShowOptions options);
    // Hides the banner; with destroy it must be loaded again before showing.
    void HideBanner(bool destroy = false);
    bool bannerShown() const;

    void SetCreatives(std::vector<AdCreative> creatives) { creatives_ = std::move(creatives); }

    // A listener that goes away (its whole object: `this` of the class that
    // implements the listener interfaces): nothing more is delivered to it.
    void Forget(const void* listener);

    // The panel on screen, if any (its placement), for tests and the engine.
    bool panelShown() const { return static_cast<bool>(panel_); }
    const std::string& shownPlacement() const { return shownPlacement_; }
    // Seconds left on the shown panel's countdown.
    double secondsLeft() const { return secondsLeft_; }

    // Engine, once a frame after the UI events: countdowns, due loads and the
    // queued callbacks.
    void Update(double unscaledSeconds);

private:
    struct Loaded {
        std::string placement;
        double readyAt = 0.0;  // service clock
        IAdLoadListener* listener = nullptr;
        bool reported = false;
    };
    enum class Kind { Interstitial, Rewarded, Banner, Unknown };

    Kind KindOf(const std::string& placement) const;
    void Post(std::function<void()> call, const void* listener);
    void OpenPanel(const std::string& placement, Kind kind, IAdShowListener* listener);
    void ClosePanel(AdShowCompletion completion);
    void UpdatePanelTexts();
    void ShowBannerStrip();
    const AdCreative& NextCreative();

    World& world_;
    AdServiceConfig config_;
    AdStats stats_;
    double clock_ = 0.0;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::vector<Loaded> loads_;
    struct Posted {
        std::function<void()> call;
        const void* listener;
    };
    std::vector<Posted> posted_;
    std::vector<AdCreative> creatives_;
    std::size_t nextCreative_ = 0;
    // The panel on screen.
    Ref<GameObject> panel_;
    Ref<GameObject> closeButton_;
    Ref<Text> countdown_;
    Kind shownKind_ = Kind::Unknown;
    std::string shownPlacement_;
    IAdShowListener* showListener_ = nullptr;
    std::optional<Loaded> shownLoad_;  // the load the panel shows
    double secondsLeft_ = 0.0;
    // The banner.
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    bool bannerLoaded_ = false;
    double bannerReadyAt_ = -1.0;
    BannerLoadOptions bannerLoad_;
    BannerShowOptions bannerShow_;
    Ref<GameObject> banner_;
};

}  // namespace ac
