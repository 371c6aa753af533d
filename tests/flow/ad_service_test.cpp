// The local ad service on its own: what a listener hears, and when.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/ad_service.h"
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
