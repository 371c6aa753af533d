/*
 * Simulates an advertisement network inside the game: loads become ready after a delay on a
 * private clock, and advertisements are drawn as panels built from the game's own UI objects. An
 * interstitial or rewarded advertisement goes through Initialize, Load and Show, while the banner
 * has its own load, show and hide path. Listeners are answered through a queue that Update drains
 * after it has advanced loads, banner and panel, so no listener runs inside the call that caused
 * the answer. Update must therefore run each frame; without it nothing becomes ready, counts down
 * or is reported.
 */
#include "platform/services/ad_service.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "platform/files/options.h"
#include "platform/core/scene.h"
#include "platform/render/reference_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/widgets.h"

namespace ac {

using namespace widgets;

namespace {

// The panel sits over every scene's UI.
constexpr int kPanelCanvasOrder = 1000;
// A listener's identity: the address of the whole object, whichever of its
// listener interfaces a pointer names (they sit at different addresses in
// a class that implements several).
template <class L>
const void* Identity(L* listener) {
    // dynamic_cast to a void pointer yields the start of the most derived object, so L has to be
    // polymorphic. An object holding two listener interfaces at offsets 0 and 8 gives the same
    // address through both, which lets one Forget match its load and show roles.
    return listener ? dynamic_cast<const void*>(listener) : nullptr;
}

}  // namespace

// The match is exact and case-sensitive; nullopt lets the caller choose its own fallback.
std::optional<AdMode> AdModeFromName(std::string_view name) {
    if (name == "normal") return AdMode::Normal;
    if (name == "test") return AdMode::Test;
    if (name == "off") return AdMode::Off;
    if (name == "fail") return AdMode::Fail;
    return std::nullopt;
}

std::string_view NameOf(AdInitializationError e) {
    switch (e) {
        case AdInitializationError::Internal: return "Internal";
        case AdInitializationError::InvalidArgument: return "InvalidArgument";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. Leaving
    // out a default case lets compilers warn when a new enumerator is not handled.
    return "Unknown";
}

std::string_view NameOf(AdLoadError e) {
    switch (e) {
        case AdLoadError::Initialization: return "Initialization";
        case AdLoadError::Internal: return "Internal";
        case AdLoadError::InvalidArgument: return "InvalidArgument";
        case AdLoadError::NoFill: return "NoFill";
    }
    return "Unknown";
}

std::string_view NameOf(AdShowError e) {
    switch (e) {
        case AdShowError::NotInitialized: return "NotInitialized";
        case AdShowError::NotReady: return "NotReady";
        case AdShowError::InvalidArgument: return "InvalidArgument";
        case AdShowError::AlreadyShowing: return "AlreadyShowing";
        case AdShowError::Internal: return "Internal";
    }
    return "Unknown";
}

std::string_view NameOf(AdShowCompletion c) {
    switch (c) {
        case AdShowCompletion::Completed: return "Completed";
        case AdShowCompletion::Skipped: return "Skipped";
        case AdShowCompletion::Unknown: return "Unknown";
    }
    // Same text as the enumerator Unknown, so a value out of range reads like an unknown
    // completion.
    return "Unknown";
}

AdServiceConfig AdServiceConfig::FromOptions(const Options& options) {
    AdServiceConfig c;
    // A misspelt mode falls back to Normal just as a missing option does.
    c.mode = AdModeFromName(options.Get("ads", "normal")).value_or(AdMode::Normal);
    // The struct's own default is passed as the fallback, so an absent option leaves it as it was.
    // Negative input becomes 0, which makes a load ready on the next Update.
    c.loadSeconds = std::max(0.0f, options.GetFloat("ad-load-seconds", static_cast<float>(c.loadSeconds)));
    c.interstitialSeconds =
        std::max(0.0f, options.GetFloat("ad-interstitial-seconds", static_cast<float>(c.interstitialSeconds)));
    c.rewardedSeconds = std::max(0.0f, options.GetFloat("ad-rewarded-seconds", static_cast<float>(c.rewardedSeconds)));
    return c;
}

AdService::AdService(World& world, AdServiceConfig config) : world_(world), config_(std::move(config)) {}

AdService::~AdService() = default;

// Compares with the configured names in order, so the first match wins if two are configured
// alike. Callers treat Unknown as an invalid placement.
AdService::Kind AdService::KindOf(const std::string& placement) const {
    if (placement == config_.interstitialPlacement) return Kind::Interstitial;
    if (placement == config_.rewardedPlacement) return Kind::Rewarded;
    if (placement == config_.bannerPlacement) return Kind::Banner;
    return Kind::Unknown;
}

// Queues a call for Update. The listener is only a tag by which Forget finds the entry, and must
// be the address Identity returns; null marks a call that belongs to no listener.
void AdService::Post(std::function<void()> call, const void* listener) {
    posted_.push_back({std::move(call), listener});
}

// To be called with the address of the whole object before a listener dies, since the queue and
// the load records hold raw pointers. Loads and a panel on screen carry on without it; only the
// answers are dropped.
void AdService::Forget(const void* listener) {
    // Banner callbacks are queued with a null tag, so a null argument would otherwise erase them.
    if (!listener) return;
    std::erase_if(posted_, [listener](const Posted& p) { return p.listener == listener; });
    for (Loaded& l : loads_) {
        if (Identity(l.listener) == listener) l.listener = nullptr;
    }
    // The load behind the panel is held outside loads_ and may return there after a skip, so its
    // pointer has to be cleared too.
    if (shownLoad_ && Identity(shownLoad_->listener) == listener) shownLoad_->listener = nullptr;
    if (Identity(showListener_) == listener) showListener_ = nullptr;
}

void AdService::Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) {
    // An empty identifier leaves the state of an earlier successful call as it was.
    if (gameId.empty()) {
        ++stats_.failures;
        if (listener) {
            Post(
                [listener] {
                    listener->OnInitializationFailed(AdInitializationError::InvalidArgument, "no game identifier");
                },
                Identity(listener));
        }
        return;
    }
    gameId_ = gameId;
    // Either source is enough: a configured Test mode holds even when the caller passes false.
    testMode_ = testMode || config_.mode == AdMode::Test;
    // Fail mode is not checked here: initialisation succeeds and the failures come from Load, Show
    // and LoadBanner.
    initialized_ = true;
    if (listener) Post([listener] { listener->OnInitializationComplete(); }, Identity(listener));
}

void AdService::Load(const std::string& placement, IAdLoadListener* listener) {
    const auto fail = [&](AdLoadError error, std::string message) {
        ++stats_.failures;
        if (!listener) return;
        // Placement and message are captured by value because the call runs after this function
        // has returned.
        Post([listener, placement, error, message] { listener->OnAdFailedToLoad(placement, error, message); },
             Identity(listener));
    };
    if (!initialized_) return fail(AdLoadError::Initialization, "the ad service is not initialised");
    const Kind kind = KindOf(placement);
    if (kind == Kind::Unknown || kind == Kind::Banner) return fail(AdLoadError::InvalidArgument, "no such placement");
    if (config_.mode == AdMode::Fail) return fail(AdLoadError::NoFill, "the local ad service is set to fail");
    // There is at most one record per placement. A repeated Load keeps the running delay and
    // replaces the listener; if the load was already reported, the new listener is answered from
    // the queue at once, as Update will not report it again.
    for (Loaded& l : loads_) {
        if (l.placement == placement) {
            l.listener = listener;  // already loading or loaded: one more answer when it is
            if (l.reported && l.listener) {
                Post([listener, placement] { listener->OnAdLoaded(placement); }, Identity(listener));
            }
            return;
        }
    }
    // With the clock at 10 and a delay of 2, the record is ready at 12. In test mode it is ready
    // at 10, yet still unreported until the next Update, so IsLoaded is false right after Load.
    loads_.push_back({placement, clock_ + (testMode_ ? 0.0 : config_.loadSeconds), listener, false});
}

// Goes by the reported flag, not the clock, so it turns true in the Update that queues OnAdLoaded.
bool AdService::IsLoaded(const std::string& placement) const {
    return std::any_of(loads_.begin(), loads_.end(),
                       [&](const Loaded& l) { return l.placement == placement && l.reported; });
}

void AdService::Show(const std::string& placement, IAdShowListener* listener) {
    const auto fail = [&](AdShowError error, std::string message) {
        ++stats_.failures;
        if (!listener) return;
        Post([listener, placement, error, message] { listener->OnShowFailure(placement, error, message); },
             Identity(listener));
    };
    // The order of the checks decides which error is heard: a second Show while a panel is up
    // gives AlreadyShowing even if its placement is not loaded.
    if (!initialized_) return fail(AdShowError::NotInitialized, "the ad service is not initialised");
    const Kind kind = KindOf(placement);
    if (kind == Kind::Unknown || kind == Kind::Banner) return fail(AdShowError::InvalidArgument, "no such placement");
    if (config_.mode == AdMode::Fail) return fail(AdShowError::Internal, "the local ad service is set to fail");
    if (panel_) return fail(AdShowError::AlreadyShowing, "another advertisement is on screen");
    if (!IsLoaded(placement)) return fail(AdShowError::NotReady, "placement \"" + placement + "\" is not loaded");

    if (testMode_) {
        // Test mode: shown and run to the end at once, with no panel.
        std::erase_if(loads_, [&](const Loaded& l) { return l.placement == placement; });
        if (kind == Kind::Interstitial) ++stats_.interstitialsShown;
        if (kind == Kind::Rewarded) ++stats_.rewardedCompleted;
        if (listener) {
            // Both answers share one queue entry, so they arrive in order and Forget removes them
            // together.
            Post(
                [listener, placement] {
                    listener->OnShowStart(placement);
                    listener->OnShowComplete(placement, AdShowCompletion::Completed);
                },
                Identity(listener));
        }
        return;
    }
    // The advertisement on screen is no longer a loaded one: a load asked
    // for while the panel is up (the wrapper asks at once, for the next
    // request) starts a fresh one.
    const auto shown =
        std::find_if(loads_.begin(), loads_.end(), [&](const Loaded& l) { return l.placement == placement; });
    // The iterator is valid because IsLoaded has just found this placement. The record is copied
    // before the erase destroys it, so that ClosePanel can put it back after a skip.
    shownLoad_ = *shown;
    loads_.erase(shown);
    OpenPanel(placement, kind, listener);
}

// Takes the creatives in turn, shared between panels and banner: with three, the indices run 0, 1,
// 2, 0. The house creative stands in when there are none, without moving the counter.
const AdCreative& AdService::NextCreative() {
    static const AdCreative kHouse{
        "ARROW CLASH", "Twenty songs. One clash.", "art/ui/logo", {1.0f, 0.55f, 0.25f, 1.0f}};
    if (creatives_.empty()) return kHouse;
    const AdCreative& c = creatives_[nextCreative_ % creatives_.size()];
    ++nextCreative_;
    return c;
}

void AdService::OpenPanel(const std::string& placement, Kind kind, IAdShowListener* listener) {
    Scene& scene = world_.scenes().persistent();
    const AdCreative& creative = NextCreative();
    GameObject& root = UIObject(scene, "AdPanel", nullptr, {640.0f, 360.0f}, {kReferenceWidth, kReferenceHeight});
    root.AddBehaviour<Canvas>()->sortingOrder = kPanelCanvasOrder;
    root.AddBehaviour<FocusPanel>();
    AddImage(root, "", Color{0.03f, 0.02f, 0.07f, 1.0f}, true);  // covers the scene and takes its pointers

    GameObject& label = UIObject(scene, "AdLabel", &root, {-440.0f, 320.0f}, {360.0f, 40.0f});
    AddText(label, kind == Kind::Rewarded ? "REWARDED ADVERTISEMENT" : "ADVERTISEMENT", 20, TextAnchor::MiddleLeft,
            Color{0.7f, 0.7f, 0.8f, 1.0f});

    GameObject& poster = UIObject(scene, "Poster", &root, {-120.0f, -10.0f}, {760.0f, 520.0f});
    AddImage(poster, kPanelArt);
    GameObject& picture = UIObject(scene, "Picture", &poster, {-190.0f, 10.0f}, {320.0f, 320.0f});
    AddImage(picture, creative.image);
    GameObject& title = UIObject(scene, "Title", &poster, {170.0f, 70.0f}, {400.0f, 90.0f});
    AddText(title, creative.title, 44, TextAnchor::MiddleCenter, creative.color, FontStyle::Bold);
    GameObject& line = UIObject(scene, "Line", &poster, {170.0f, -30.0f}, {400.0f, 110.0f});
    AddText(line, creative.line, 24, TextAnchor::MiddleCenter);

    GameObject& countdown = UIObject(scene, "Countdown", &root, {420.0f, 120.0f}, {300.0f, 60.0f});
    countdown_ = AddText(countdown, "", 30, TextAnchor::MiddleCenter);

    // The button is named after what it does, so scripts can tap it.
    const bool rewarded = kind == Kind::Rewarded;
    // Only a rewarded panel can end as Skipped. Closing an interstitial counts as Completed, since
    // its button appears after the countdown.
    const auto done = [this, rewarded] {
        ClosePanel(rewarded ? AdShowCompletion::Skipped : AdShowCompletion::Completed);
    };
    GameObject& button = LabelButton(scene, root, rewarded ? "skip" : "close", rewarded ? "SKIP" : "CLOSE",
                                     {420.0f, 20.0f}, done, {240.0f, 80.0f})
                             ->gameObject();
    // An interstitial can be closed once its countdown ran out.
    button.SetActive(rewarded);

    // Holding the panel is what makes a further Show fail, and what Update and ClosePanel test
    // before acting.
    panel_ = Ref<GameObject>(&root);
    closeButton_ = Ref<GameObject>(&button);
    shownKind_ = kind;
    shownPlacement_ = placement;
    showListener_ = listener;
    // The kind and the time left must both be set before UpdatePanelTexts, which builds the first
    // text from them.
    secondsLeft_ = rewarded ? config_.rewardedSeconds : config_.interstitialSeconds;
    // Interstitials are counted when opened, rewarded ones when they end, as completed or skipped.
    if (kind == Kind::Interstitial) ++stats_.interstitialsShown;
    UpdatePanelTexts();
    if (listener) Post([listener, placement] { listener->OnShowStart(placement); }, Identity(listener));
}

void AdService::UpdatePanelTexts() {
    if (!countdown_) return;
    // Rounds up so that 4.2 seconds left reads 5 and the text reaches 0 only at the end. The small
    // subtraction keeps a rounding error such as 4.0000000001 from reading 5.
    const int seconds = static_cast<int>(std::ceil(secondsLeft_ - 1e-9));
    if (shownKind_ == Kind::Rewarded) {
        countdown_->text = "Reward in " + std::to_string(seconds);
    } else {
        countdown_->text = seconds > 0 ? "Close in " + std::to_string(seconds) : "";
    }
}

// Ends the panel for both the button and Update; a second call finds no panel and does nothing, so
// the completion is posted once.
void AdService::ClosePanel(AdShowCompletion completion) {
    if (!panel_) return;
    Destroy(*panel_);
    panel_.Reset();
    closeButton_.Reset();
    countdown_.Reset();
    if (shownKind_ == Kind::Rewarded) {
        if (completion == AdShowCompletion::Completed) ++stats_.rewardedCompleted;
        if (completion == AdShowCompletion::Skipped) ++stats_.rewardedSkipped;
    }
    // A shown advertisement is used up, except a skipped one: the same one is
    // still there for the next request, unless a new one was asked for.
    const bool reloaded =
        std::any_of(loads_.begin(), loads_.end(), [&](const Loaded& l) { return l.placement == shownPlacement_; });
    // The record returns with its reported flag still set, so the placement can be shown again
    // without a new delay. A record from a newer Load takes precedence, which keeps one per
    // placement.
    if (completion == AdShowCompletion::Skipped && shownLoad_ && !reloaded) loads_.push_back(*shownLoad_);
    shownLoad_.reset();
    // Copied out before the fields are cleared; the posted call must not depend on state the next
    // Show overwrites.
    IAdShowListener* listener = showListener_;
    const std::string placement = shownPlacement_;
    showListener_ = nullptr;
    shownKind_ = Kind::Unknown;
    shownPlacement_.clear();
    if (listener)
        Post([listener, placement, completion] { listener->OnShowComplete(placement, completion); },
             Identity(listener));
}

void AdService::LoadBanner(const std::string& placement, BannerLoadOptions options) {
    bannerLoad_ = std::move(options);
    std::string why;
    if (!initialized_)
        why = "the ad service is not initialised";
    else if (KindOf(placement) != Kind::Banner)
        why = "no such banner placement";
    else if (config_.mode == AdMode::Fail)
        why = "the local ad service is set to fail";
    if (!why.empty()) {
        ++stats_.failures;
        if (bannerLoad_.errorCallback) Post([cb = bannerLoad_.errorCallback, why] { cb(why); }, nullptr);
        return;
    }
    // Zero or more means a banner load was asked for; HideBanner sets -1 to cancel it.
    bannerReadyAt_ = clock_ + (testMode_ ? 0.0 : config_.loadSeconds);
}

void AdService::ShowBanner(const std::string& placement, BannerShowOptions options) {
    // Stored before the checks, so a call made while the banner is up still replaces the hide
    // callback used later.
    bannerShow_ = std::move(options);
    if (!bannerLoaded_ || KindOf(placement) != Kind::Banner || banner_) return;
    ShowBannerStrip();
    if (bannerShow_.showCallback) Post(bannerShow_.showCallback, nullptr);
}

void AdService::ShowBannerStrip() {
    Scene& scene = world_.scenes().persistent();
    // Measured from the bottom edge; 30 is half the strip's height of 60.
    const float y = bannerPosition_ == BannerPosition::TopCenter ? kReferenceHeight - 30.0f : 30.0f;
    GameObject& strip = UIObject(scene, "AdBanner", nullptr, {640.0f, y}, {640.0f, 60.0f});
    // One below the panel, so an advertisement panel covers the banner.
    strip.AddBehaviour<Canvas>()->sortingOrder = kPanelCanvasOrder - 1;
    AddImage(strip, kPanelDarkArt);
    const AdCreative& creative = NextCreative();
    AddText(strip, creative.title + "  -  " + creative.line, 22, TextAnchor::MiddleCenter);
    banner_ = Ref<GameObject>(&strip);
}

// Without destroy the banner stays loaded and ShowBanner can bring it back at once; with it, a new
// LoadBanner is needed. The hide callback is posted only if a strip was up.
void AdService::HideBanner(bool destroy) {
    if (banner_) {
        Destroy(*banner_);
        banner_.Reset();
        if (bannerShow_.hideCallback) Post(bannerShow_.hideCallback, nullptr);
    }
    if (destroy) {
        bannerLoaded_ = false;
        bannerReadyAt_ = -1.0;
    }
}

bool AdService::bannerShown() const { return static_cast<bool>(banner_); }

void AdService::Update(double unscaledSeconds) {
    // Negative steps are ignored, so the clock does not run backwards and ready times stay
    // comparable.
    clock_ += std::max(0.0, unscaledSeconds);
    for (Loaded& l : loads_) {
        if (!l.reported && l.readyAt <= clock_) {
            l.reported = true;
            if (IAdLoadListener* listener = l.listener) {
                // Queued rather than called, so a listener that calls Load cannot grow loads_
                // during this loop.
                Post([listener, placement = l.placement] { listener->OnAdLoaded(placement); }, Identity(listener));
            }
        }
    }
    // The ready time stays set after loading; the loaded flag keeps the callback from being posted
    // every frame.
    if (bannerReadyAt_ >= 0.0 && bannerReadyAt_ <= clock_ && !bannerLoaded_) {
        bannerLoaded_ = true;
        if (bannerLoad_.loadCallback) Post(bannerLoad_.loadCallback, nullptr);
    }
    if (panel_) {
        secondsLeft_ = std::max(0.0, secondsLeft_ - unscaledSeconds);
        if (secondsLeft_ <= 0.0) {
            if (shownKind_ == Kind::Rewarded) {
                // This drops the countdown text, so UpdatePanelTexts below returns early.
                ClosePanel(AdShowCompletion::Completed);
            } else if (closeButton_ && !closeButton_->activeSelf()) {
                closeButton_->SetActive(true);
            }
        }
        UpdatePanelTexts();
    }
    // Callbacks posted while these run wait for the next frame.
    std::vector<Posted> due;
    // Swapping also keeps the loop valid: a callback that calls Load or Show appends to posted_,
    // not to the vector being walked.
    due.swap(posted_);
    for (Posted& p : due) p.call();
}

}  // namespace ac
