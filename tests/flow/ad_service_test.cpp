// The local ad service on its own: what a listener hears, and when.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/ad_service.h"
#include "platform/ui/ui_system.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

// Writes down every callback as one word.
struct Listener final : IAdInitializationListener, IAdLoadListener, IAdShowListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init"); }
    void OnInitializationFailed(AdInitializationError e, const std::string&) override {
        heard.push_back("init-failed:" + std::string(NameOf(e)));
    }
    void OnAdLoaded(const std::string& p) override { heard.push_back("loaded:" + p); }
    void OnAdFailedToLoad(const std::string& p, AdLoadError e, const std::string&) override {
        heard.push_back("load-failed:" + p + ":" + std::string(NameOf(e)));
    }
    void OnShowFailure(const std::string& p, AdShowError e, const std::string&) override {
        heard.push_back("show-failed:" + p + ":" + std::string(NameOf(e)));
    }
    void OnShowStart(const std::string& p) override { heard.push_back("start:" + p); }
    void OnShowClick(const std::string& p) override { heard.push_back("click:" + p); }
    void OnShowComplete(const std::string& p, AdShowCompletion c) override {
        heard.push_back("complete:" + p + ":" + std::string(NameOf(c)));
    }
};

TEST(AdService, CallbacksComeFromTheFrameNeverFromTheCall) {
    SceneHarness h;
    h.Load([](Scene&) {});
    AdService& ads = h.engine().ads();
    Listener l;
    ads.Initialize("game", false, &l);
    ads.Show("video", &l);  // before any load
    EXPECT_TRUE(l.heard.empty());
    h.Step();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"init", "show-failed:video:NotReady"}));

    l.heard.clear();
    ads.Load("video", &l);
    ads.Load("nowhere", &l);
    h.StepSeconds(ads.config().loadSeconds + 0.02);
    EXPECT_EQ(l.heard, (std::vector<std::string>{"load-failed:nowhere:InvalidArgument", "loaded:video"}));

    l.heard.clear();
    ads.Show("video", &l);
    ads.Show("video", &l);  // one panel at a time
    h.Step();
    EXPECT_TRUE(ads.panelShown());
    EXPECT_EQ(l.heard, (std::vector<std::string>{"start:video", "show-failed:video:AlreadyShowing"}));
    EXPECT_EQ(ads.stats().failures, 3);
    EXPECT_EQ(ads.stats().interstitialsShown, 1);
}

TEST(AdService, AForgottenListenerHearsNothingMore) {
    SceneHarness h;
    h.Load([](Scene&) {});
    AdService& ads = h.engine().ads();
    Listener l;
    ads.Initialize("game", false, &l);
    ads.Load("rewardedVideo", &l);
    ads.Forget(&l);
    h.StepSeconds(ads.config().loadSeconds + 0.1);
    EXPECT_TRUE(l.heard.empty());
    EXPECT_TRUE(ads.IsLoaded("rewardedVideo"));
}

// An initialised service on an empty scene, whose panels' buttons are tapped
// as a player would.
class AdServicePanels : public ::testing::Test {
protected:
    void SetUp() override {
        h.Load([](Scene&) {});
        ads().Initialize("game", false, &l);
    }
    AdService& ads() { return h.engine().ads(); }
    // Loads `placement` and waits until it is there; what was heard is cleared.
    void LoadNow(const std::string& placement) {
        ads().Load(placement, &l);
        h.StepSeconds(ads().config().loadSeconds + 0.02);
        l.heard.clear();
    }
    // Taps the panel's button `name` ("close", "skip") in the next frame.
    void TapPanel(const std::string& name) {
        const auto at = UITapPoint(name);
        ASSERT_TRUE(at.has_value()) << name << " is not on screen";
        h.Click(*at);
        h.Step(2);
    }
    SceneHarness h;
    Listener l;
};

// The wrapper asks for the next interstitial right after showing one: that
// load is a fresh one, which the closing of the panel leaves alone.
TEST_F(AdServicePanels, ALoadAskedForUnderThePanelIsAFreshOneThatOutlivesIt) {
    LoadNow("video");
    ads().Show("video", &l);
    ads().Load("video", &l);
    h.Step();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"start:video"}));
    EXPECT_FALSE(ads().IsLoaded("video"));  // the one on screen is used
    h.StepSeconds(ads().config().loadSeconds + 0.02);
    EXPECT_EQ(l.heard, (std::vector<std::string>{"start:video", "loaded:video"}));
    h.StepSeconds(ads().config().interstitialSeconds);
    TapPanel("close");
    EXPECT_FALSE(ads().panelShown());
    EXPECT_TRUE(ads().IsLoaded("video"));
    l.heard.clear();
    ads().Show("video", &l);
    h.Step();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"start:video"}));
    EXPECT_EQ(ads().stats().failures, 0);
    EXPECT_EQ(ads().stats().interstitialsShown, 2);
}

// A skipped advertisement is still the loaded one; a completed one is gone.
TEST_F(AdServicePanels, ASkippedRewardedAdvertisementStaysLoaded) {
    LoadNow("rewardedVideo");
    ads().Show("rewardedVideo", &l);
    h.Step();
    TapPanel("skip");
    EXPECT_TRUE(ads().IsLoaded("rewardedVideo"));
    l.heard.clear();
    ads().Show("rewardedVideo", &l);
    h.StepSeconds(ads().config().rewardedSeconds + 0.1);
    EXPECT_EQ(l.heard, (std::vector<std::string>{"start:rewardedVideo", "complete:rewardedVideo:Completed"}));
    EXPECT_FALSE(ads().IsLoaded("rewardedVideo"));
    EXPECT_EQ(ads().stats().failures, 0);
}

TEST(AdService, AnEmptyGameIdentifierFailsTheInitialisation) {
    SceneHarness h;
    h.Load([](Scene&) {});
    Listener l;
    h.engine().ads().Initialize("", false, &l);
    h.Step();
    EXPECT_EQ(l.heard, (std::vector<std::string>{"init-failed:InvalidArgument"}));
    EXPECT_FALSE(h.engine().ads().isInitialized());
}

}  // namespace
}  // namespace ac::test
