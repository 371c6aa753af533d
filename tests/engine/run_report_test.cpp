// The run report's offers: asked when the report is gathered, one owner per
// name, and kept as they were when their owner goes, so a scene's figures
// still count after it unloads.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/storage/run_report.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

TEST(RunReport, AsksEachOfferWhenGatheredAndLeavesOutNullValues) {
    RunReport report;
    int hits = 1;
    const int owner = 0;
    report.Offer(&owner, "hits", [&] { return nlohmann::json(hits); });
    report.Offer(&owner, "nothing yet", [] { return nlohmann::json(); });
    hits = 5;
    EXPECT_EQ(report.Gather(), nlohmann::json({{"hits", 5}}));
    EXPECT_EQ(RunReport().Gather(), nlohmann::json::object());
}

TEST(RunReport, WithdrawKeepsTheOwnersLastValuesAndTouchesNoOtherOwner) {
    RunReport report;
    int mine = 1, theirs = 10;
    const int me = 0, them = 0;
    report.Offer(&me, "mine", [&] { return nlohmann::json(mine); });
    report.Offer(&me, "empty", [] { return nlohmann::json(); });
    report.Offer(&them, "theirs", [&] { return nlohmann::json(theirs); });
    mine = 2;
    report.Withdraw(&me);
    mine = 3;
    theirs = 11;
    EXPECT_EQ(report.Gather(), nlohmann::json({{"mine", 2}, {"theirs", 11}}));
    report.Withdraw(&me);  // nothing left to withdraw
    report.Withdraw(nullptr);
    EXPECT_EQ(report.Gather(), nlohmann::json({{"mine", 2}, {"theirs", 11}}));
}

TEST(RunReport, ALaterOfferOfANameReplacesTheEarlierOneLiveOrKept) {
    RunReport report;
    const int first = 0, second = 0;
    report.Offer(&first, "side", [] { return nlohmann::json("first"); });
    report.Offer(&second, "side", [] { return nlohmann::json("second"); });
    EXPECT_EQ(report.Gather()["side"], "second");
    // The replaced owner no longer holds the name: its withdrawal keeps nothing.
    report.Withdraw(&first);
    EXPECT_EQ(report.Gather()["side"], "second");
    report.Withdraw(&second);
    report.Offer(&first, "side", [] { return nlohmann::json("again"); });
    EXPECT_EQ(report.Gather()["side"], "again");
}

// Offers its frame count while it lives, as the game's report pieces do.
class FrameCounter : public BehaviourOf<FrameCounter> {
public:
    int frames = 0;

protected:
    void OnCreate() override {
        engine().report().Offer(this, "frames", [this] { return nlohmann::json(frames); });
    }
    void OnUpdate() override { ++frames; }
    void OnDestroy() override { engine().report().Withdraw(this); }
};

TEST(RunReport, FiguresOfAnUnloadedSceneStillCount) {
    SceneHarness h;
    h.Register("Counting", [](Scene& s) { s.CreateObject("Counter").AddBehaviour<FrameCounter>(); });
    h.Register("Empty", [](Scene&) {});
    h.Load("Counting");
    h.Step(3);
    EXPECT_EQ(h.engine().report().Gather()["frames"], 3);
    h.Load("Empty");
    h.Step(2);
    EXPECT_EQ(h.engine().report().Gather()["frames"], 3);
}

}  // namespace
}  // namespace ac::test
