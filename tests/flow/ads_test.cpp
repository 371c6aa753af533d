// The ad service and its wrapper: unlocking by rewarded advertisements and
// the pacing of interstitials.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/pallas_ads.h"
#include "flow_rig.h"
#include "menus/songs_list_manager.h"
#include "menus/unlock_notice.h"

namespace ac::test {
namespace {

// The splash sets up the wrapper that lives for the run; its 4 seconds run
// out in the home screen.
void PastTheSplash(FlowRig& rig) {
    rig.harness().Load("Splash");
    ASSERT_TRUE(rig.StepUntilScene("HomeScene", 5.0));
    ASSERT_NE(PallasAds::Instance(), nullptr);
}

std::string Log(FlowRig& rig) {
    std::ifstream in(rig.harness().dataFolder() / "log.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the song list's unlock notice says on screen; empty while hidden.
std::string Notice(FlowRig& rig) {
    auto notice = rig.harness().Find<UnlockNotice>();
    if (!notice || !notice->Notice || !notice->Notice->activeInHierarchy() || !notice->NoticeText) return "";
    return notice->NoticeText->text;
}

bool ItemUnlocked(FlowRig& rig, int n) {
    auto list = rig.harness().Find<SongsListManager>();
    return list && list->item[static_cast<std::size_t>(n - 1)][1]->activeSelf();
}

TEST(Unlocking, ARewardedAdvertisementRunToItsEndUnlocksTheItem) {
    FlowRig rig;
    PastTheSplash(rig);
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem7\n0.5 tap backToMenu\n");
    rig.harness().StepSeconds(0.3);
    EXPECT_TRUE(rig.ads().panelShown());
    EXPECT_EQ(rig.store().GetInt("unlockSong"), 7);
    EXPECT_TRUE(rig.OnScreen("skip"));
    // The list under the panel gets nothing: neither the tap nor the back key.
    rig.harness().Tap(Key::Escape);
    rig.harness().StepSeconds(0.5);
    EXPECT_EQ(rig.scriptErrors(), 1);  // backToMenu was covered
    EXPECT_EQ(rig.harness().engine().routines().pendingInvokes(), 0u);
    rig.harness().StepSeconds(rig.ads().config().rewardedSeconds);
    EXPECT_FALSE(rig.ads().panelShown());
    EXPECT_EQ(rig.store().GetInt("unlocked_item7"), 1);
    EXPECT_TRUE(ItemUnlocked(rig, 7));
    EXPECT_TRUE(rig.OnScreen("playitem7"));
    EXPECT_EQ(rig.ads().stats().rewardedCompleted, 1);
    EXPECT_EQ(rig.scene(), "SongsList");
}

TEST(Unlocking, ASkippedAdvertisementUnlocksNothing) {
    FlowRig rig;
    PastTheSplash(rig);
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem4\n1.0 tap skip\n");
    rig.harness().StepSeconds(1.5);
    EXPECT_FALSE(rig.ads().panelShown());
    EXPECT_FALSE(rig.store().HasKey("unlocked_item4"));
    EXPECT_FALSE(ItemUnlocked(rig, 4));
    EXPECT_EQ(rig.ads().stats().rewardedSkipped, 1);
    EXPECT_EQ(rig.ads().stats().rewardedCompleted, 0);
    EXPECT_EQ(rig.scriptErrors(), 0);
}

TEST(Unlocking, AFailingServiceUnlocksNothingAndLogsInItsWords) {
    FlowRig rig(FlowOptions("fail"));
    PastTheSplash(rig);
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem4\n");
    rig.harness().StepSeconds(0.5);
    EXPECT_FALSE(rig.ads().panelShown());
    EXPECT_FALSE(rig.store().HasKey("unlocked_item4"));
    const std::string log = Log(rig);
    EXPECT_NE(log.find("Error loading Ad Unit: rewardedVideo - NoFill - "), std::string::npos) << log;
    EXPECT_NE(log.find("Error showing Ad Unit rewardedVideo: Internal - "), std::string::npos) << log;
    // Two loads at the start (interstitial, rewarded) and the show.
    EXPECT_GE(rig.ads().stats().failures, 3);
    EXPECT_EQ(Notice(rig), UnlockNotice::Words(AdRequests::NoReward::ShowFailed));
}

TEST(Unlocking, ARewardCompletedWithNoLiveListIsStoredForTheNextList) {
    FlowRig rig;
    PastTheSplash(rig);
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem5\n");
    rig.harness().StepSeconds(0.3);
    ASSERT_TRUE(rig.ads().panelShown());
    rig.harness().Load("HomeScene");  // the panel stays over the next scene
    rig.harness().StepSeconds(rig.ads().config().rewardedSeconds);
    EXPECT_EQ(rig.store().GetInt("unlocked_item5"), 1);
    rig.harness().Load("SongsList");
    rig.harness().Step();
    EXPECT_TRUE(ItemUnlocked(rig, 5));
}

TEST(Unlocking, InTestModeTheRewardComesAtOnceWithNoPanel) {
    FlowRig rig(FlowOptions("test"));
    PastTheSplash(rig);
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem3\n");
    rig.harness().StepSeconds(0.15);
    EXPECT_FALSE(rig.ads().panelShown());
    EXPECT_EQ(rig.store().GetInt("unlocked_item3"), 1);
    EXPECT_TRUE(ItemUnlocked(rig, 3));
    EXPECT_EQ(Notice(rig), "");  // nothing to say when it works
}

TEST(Unlocking, WithAdvertisementsOffTheRequestDoesNothing) {
    FlowRig rig(FlowOptions("off"));
    PastTheSplash(rig);
    EXPECT_FALSE(PallasAds::Instance()->isPallasEnabled);
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem4\n");
    rig.harness().StepSeconds(0.5);
    EXPECT_FALSE(rig.ads().panelShown());
    EXPECT_EQ(rig.ads().stats().failures, 0);
    EXPECT_EQ(rig.store().GetInt("unlockSong"), 4);
    EXPECT_EQ(Notice(rig), UnlockNotice::Words(AdRequests::NoReward::AdsOff));
}

// The words stay a few seconds, and come again for the next press; a list
// with no ad wrapper at all says the same as with advertisements off.
TEST(Unlocking, WithNoWrapperTheNoticeSaysSoForAFewSeconds) {
    FlowRig rig;
    rig.harness().Load("SongsList");
    rig.Script("0.1 tap tryitem6\n");
    rig.harness().StepSeconds(0.2);
    EXPECT_EQ(Notice(rig), UnlockNotice::Words(AdRequests::NoReward::AdsOff));
    auto notice = rig.harness().Find<UnlockNotice>();
    ASSERT_TRUE(notice);
    rig.harness().StepSeconds(notice->ShowSeconds + 0.1);
    EXPECT_EQ(Notice(rig), "");
    rig.Script("0.1 tap tryitem6\n");
    rig.harness().StepSeconds(0.2);
    EXPECT_EQ(Notice(rig), UnlockNotice::Words(AdRequests::NoReward::AdsOff));
    EXPECT_EQ(rig.scriptErrors(), 0);
}

// Every pass through the transition scene asks for the paced interstitial:
// in test mode it completes at once; in the default mode it is a panel, closed
// once its countdown ran out, while the wrapper's next one loads under it.
class PacedInterstitials : public ::testing::TestWithParam<const char*> {};

TEST_P(PacedInterstitials, TwoTransitionsInThreeShowOneAndAForcedCounterSkipsTheNext) {
    FlowRig rig(FlowOptions(GetParam()));
    PastTheSplash(rig);
    rig.store().SetString("nextscene", "MainMenu");
    std::vector<int> shown;
    const auto transition = [&] {
        const int before = rig.ads().stats().interstitialsShown;
        rig.harness().Load("TransitionScene");
        ASSERT_TRUE(rig.StepUntilScene("MainMenu", 5.0));
        if (rig.ads().panelShown()) {
            ASSERT_TRUE(rig.harness().StepUntil([&] { return rig.OnScreen("close"); }, 10 * rig.harness().fps()));
            rig.Script("0 tap close\n");
            rig.harness().Step(2);
            ASSERT_FALSE(rig.ads().panelShown());
        }
        shown.push_back(rig.ads().stats().interstitialsShown - before);
    };
    for (int i = 0; i < 6; ++i) transition();
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 1, 0, 1}));
    // The match end's forced counter: the next request is a skip.
    PallasAds::Instance()->counter1 = 1;
    shown.clear();
    for (int i = 0; i < 3; ++i) transition();
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(rig.ads().stats().failures, 0);
    EXPECT_EQ(rig.scriptErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PacedInterstitials, ::testing::Values("normal", "test"));

TEST(Pacing, ARequestBeforeThePlacementLoadedFailsInTheLog) {
    FlowRig rig;
    rig.harness().Load("Splash");
    rig.harness().Step(2);  // the wrapper asked for its placements; they are not there yet
    rig.harness().Load("TransitionScene");
    rig.harness().Step(2);
    EXPECT_FALSE(rig.ads().panelShown());
    EXPECT_EQ(rig.ads().stats().failures, 1);
    EXPECT_NE(Log(rig).find("Error showing Ad Unit video: NotReady - "), std::string::npos) << Log(rig);
    EXPECT_NE(Log(rig).find("counter1 0"), std::string::npos);
    // The next requests find it loaded.
    EXPECT_EQ(PallasAds::Instance()->counter1, 1);
}

TEST(Pacing, AnInterstitialHoldsTheNextSceneUntilItIsClosed) {
    FlowRig rig;
    PastTheSplash(rig);
    rig.store().SetString("nextscene", "SongsList");
    rig.harness().Load("TransitionScene");
    rig.harness().StepSeconds(0.1);
    ASSERT_TRUE(rig.ads().panelShown());
    EXPECT_FALSE(rig.OnScreen("close"));  // only once the countdown ran out
    ASSERT_TRUE(rig.StepUntilScene("SongsList", 5.0));
    rig.harness().StepSeconds(rig.ads().config().interstitialSeconds - 3.9);
    ASSERT_TRUE(rig.OnScreen("close"));
    EXPECT_FALSE(rig.OnScreen("playitem1"));
    // The keyboard reaches the panel's button while the list under it hears nothing.
    rig.harness().Tap(Key::DownArrow);
    ASSERT_TRUE(rig.harness().engine().ui().focusedObject());
    EXPECT_EQ(rig.harness().engine().ui().focusedObject()->name(), "close");
    rig.harness().Tap(Key::Return);
    rig.harness().Step();
    EXPECT_FALSE(rig.ads().panelShown());
    rig.Script("0.1 tap playitem1\n");
    rig.harness().StepSeconds(0.2);
    EXPECT_EQ(rig.scene(), "TransitionScene");
    EXPECT_EQ(rig.scriptErrors(), 0);
}

TEST(Wrapper, ASecondWrapperGivesWayAndTheFirstKeepsItsCounter) {
    FlowRig rig(FlowOptions("test"));
    PastTheSplash(rig);
    PallasAds* first = PallasAds::Instance();
    first->counter1 = 2;
    rig.harness().Load("Splash");  // a later scene with its own wrapper
    rig.harness().Step(2);
    EXPECT_EQ(PallasAds::Instance(), first);
    EXPECT_EQ(first->counter1, 2);
    EXPECT_EQ(rig.harness().engine().scenes().current().name(), "Splash");
    int wrappers = 0;
    for (auto& w : FindBehaviours<PallasAds>(true)) wrappers += w ? 1 : 0;
    EXPECT_EQ(wrappers, 1);
}

}  // namespace
}  // namespace ac::test
