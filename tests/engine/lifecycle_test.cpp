// Frame order and behaviour lifecycle on the headless backend.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "recorder.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

const char* PhaseName(FramePhase p) {
    switch (p) {
        case FramePhase::Idle: return "Idle";
        case FramePhase::Input: return "Input";
        case FramePhase::Start: return "StartPass";
        case FramePhase::FixedUpdate: return "FixedPhase";
        case FramePhase::UI: return "UIPhase";
        case FramePhase::Update: return "UpdatePhase";
        case FramePhase::Routines: return "RoutinePhase";
        case FramePhase::LateUpdate: return "LatePhase";
        case FramePhase::Render: return "RenderPhase";
        case FramePhase::EndOfFrame: return "EndPhase";
    }
    return "?";
}

// Logs its routine and delayed call next to the hooks.
class Timed : public BehaviourOf<Timed> {
public:
    CallLog* log = nullptr;
    void Ping() { log->push_back("T.Invoke"); }

protected:
    void OnStart() override {
        StartRoutine(Tick());
        Invoke(&Timed::Ping, 0.0f);
    }
    void OnDestroy() override { log->push_back("T.Destroy"); }

private:
    Routine Tick() {
        co_await NextFrame();
        log->push_back("T.Routine");
    }
};

TEST(FrameOrder, PhasesRunInTheDesignedOrder) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        auto r = s.CreateObject("A").AddBehaviour<Recorder>();
        r->label = "A";
        r->log = &log;
        s.CreateObject("T").AddBehaviour<Timed>()->log = &log;
    });
    h.engine().phaseStarted.Subscribe([&](FramePhase p) {
        if (p != FramePhase::Idle && p != FramePhase::Input) log.push_back(PhaseName(p));
    });
    h.Step();  // frame 1: starts the routine and the delayed call
    log.clear();
    Destroy(*FindObject("T"));
    h.Step();  // frame 2: one fixed step at 120 fps
    const CallLog expected = {"StartPass",   "FixedPhase",   "A.Fixed",   "UIPhase",   "UpdatePhase",
                              "A.Update",    "RoutinePhase", "T.Routine", "LatePhase", "A.Late",
                              "RenderPhase", "EndPhase",     "T.Destroy"};
    EXPECT_EQ(log, expected);
}

TEST(FrameOrder, DelayedCallsRunInTheRoutinePhase) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        auto r = s.CreateObject("A").AddBehaviour<Recorder>();
        r->label = "A";
        r->log = &log;
        s.CreateObject("T").AddBehaviour<Timed>()->log = &log;
    });
    h.engine().phaseStarted.Subscribe([&](FramePhase p) {
        if (p == FramePhase::Routines) log.push_back("RoutinePhase");
    });
    h.Step();  // the zero-delay call was made in the start pass: due this frame
    EXPECT_EQ(Only(log, "A.Update").size(), 1u);
    const CallLog tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (CallLog{"RoutinePhase", "T.Invoke", "A.Late"}));
}

TEST(FrameOrder, BehavioursRunInCreationOrderNotHierarchyOrder) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        GameObject& parent = s.CreateObject("Parent");
        GameObject& late = s.CreateObject("Late");
        auto c = s.CreateObject("Child", &parent).AddBehaviour<Recorder>();
        auto p = parent.AddBehaviour<Recorder>();
        auto l = late.AddBehaviour<Recorder>();
        c->label = "1";
        p->label = "2";
        l->label = "3";
        for (auto* r : {c.get(), p.get(), l.get()}) r->log = &log;
    });
    h.Step();
    EXPECT_EQ(Only(log, "1.Update").size(), 1u);
    CallLog updates;
    for (const auto& e : log) {
        if (e.find(".Update") != std::string::npos || e.find(".Create") != std::string::npos) updates.push_back(e);
    }
    EXPECT_EQ(updates, (CallLog{"1.Create", "2.Create", "3.Create", "1.Update", "2.Update", "3.Update"}));
}

// Fields a builder sets after AddBehaviour are there when OnCreate runs.
class ReadsFieldOnCreate : public BehaviourOf<ReadsFieldOnCreate> {
public:
    int Value = 1;
    int seenOnCreate = 0;
    std::int64_t createdInFrame = -1;

protected:
    void OnCreate() override {
        seenOnCreate = Value;
        createdInFrame = time().frameCount();
    }
};

TEST(Lifecycle, BuilderObjectsAreCreatedAfterTheBuilderAndStartInTheFirstFrame) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        GameObject& o = s.CreateObject("A");
        auto r = o.AddBehaviour<Recorder>();
        r->log = &log;
        auto f = o.AddBehaviour<ReadsFieldOnCreate>();
        f->Value = 42;
        EXPECT_TRUE(log.empty()) << "no lifecycle call while the builder runs";
    });
    EXPECT_EQ(log, (CallLog{"R.Create", "R.Enable"}));
    auto f = h.Find<ReadsFieldOnCreate>();
    EXPECT_EQ(f->seenOnCreate, 42);
    EXPECT_EQ(f->createdInFrame, 0);
    h.Step();
    EXPECT_EQ(log, (CallLog{"R.Create", "R.Enable", "R.Start", "R.Fixed", "R.Update", "R.Late"}));
}

// A behaviour created by another one in a given phase of frame 1.
enum class MakeIn { Start, Fixed, Update, Routine, Late };

class Spawner : public BehaviourOf<Spawner> {
public:
    MakeIn when = MakeIn::Update;
    CallLog* log = nullptr;

protected:
    void OnStart() override {
        if (when == MakeIn::Start) Make();
        if (when == MakeIn::Routine) StartRoutine(MakeLater());
    }
    void OnFixedUpdate() override {
        if (when == MakeIn::Fixed) Make();
    }
    void OnUpdate() override {
        if (when == MakeIn::Update) Make();
    }
    void OnLateUpdate() override {
        if (when == MakeIn::Late) Make();
    }

private:
    void Make() {
        if (made_) return;
        made_ = true;
        log->push_back("made@" + std::to_string(time().frameCount()));
        gameObject().scene().CreateObject("New").AddBehaviour<Recorder>("N", log);
    }
    Routine MakeLater() {
        co_await Wait(0.0);
        Make();
    }
    bool made_ = false;
};

struct CreationCase {
    MakeIn when;
    CallLog expected;  // the new behaviour's calls, with frame markers
};

class CreatedDuringAFrame : public ::testing::TestWithParam<CreationCase> {};

TEST_P(CreatedDuringAFrame, StartsInTheNextFrameBeforeItsFirstUpdate) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        auto sp = s.CreateObject("Spawner").AddBehaviour<Spawner>();
        sp->when = GetParam().when;
        sp->log = &log;
    });
    for (int frame = 1; frame <= 2; ++frame) {
        log.push_back("frame" + std::to_string(frame));
        h.Step();
    }
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Phases, CreatedDuringAFrame,
                         ::testing::Values(
                             // Made by an OnStart: it joins the same start pass and runs the frame.
                             CreationCase{MakeIn::Start,
                                          {"frame1", "made@1", "N.Create", "N.Enable", "N.Start", "N.Fixed", "N.Update",
                                           "N.Late", "frame2", "N.Fixed", "N.Update", "N.Late"}},
                             CreationCase{MakeIn::Fixed,
                                          {"frame1", "made@1", "N.Create", "N.Enable", "frame2", "N.Start", "N.Fixed",
                                           "N.Update", "N.Late"}},
                             CreationCase{MakeIn::Update,
                                          {"frame1", "made@1", "N.Create", "N.Enable", "frame2", "N.Start", "N.Fixed",
                                           "N.Update", "N.Late"}},
                             CreationCase{MakeIn::Routine,
                                          {"frame1", "made@1", "N.Create", "N.Enable", "frame2", "N.Start", "N.Fixed",
                                           "N.Update", "N.Late"}},
                             CreationCase{MakeIn::Late,
                                          {"frame1", "made@1", "N.Create", "N.Enable", "frame2", "N.Start", "N.Fixed",
                                           "N.Update", "N.Late"}}));

class Counter : public BehaviourOf<Counter> {
public:
    int updates = 0;
    int fixed = 0;
    int starts = 0;
    int value = 0;
    void Bump() { ++value; }

protected:
    void OnStart() override { ++starts; }
    void OnUpdate() override { ++updates; }
    void OnFixedUpdate() override { ++fixed; }
};

TEST(Lifecycle, DisabledBehaviourGetsNoCallsButItsMethodsWork) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("A").AddBehaviour<Counter>()->SetEnabled(false); });
    auto c = h.Find<Counter>();
    h.Step(3);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(c->fixed, 0);
    EXPECT_EQ(c->starts, 0) << "OnStart waits until it is first enabled";
    c->Bump();
    EXPECT_EQ(c->value, 1);
    c->SetEnabled(true);
    h.Step();
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
    c->SetEnabled(false);
    h.Step();
    c->SetEnabled(true);
    h.Step();
    EXPECT_EQ(c->starts, 1) << "OnStart runs once";
    EXPECT_EQ(c->updates, 2);
}

TEST(Lifecycle, InactiveObjectsWakeWhenActivatedThroughTheirParent) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        GameObject& parent = s.CreateObject("Parent");
        GameObject& child = s.CreateObject("Child", &parent);
        child.AddBehaviour<Recorder>()->log = &log;
        parent.SetActive(false);
    });
    h.Step(2);
    EXPECT_TRUE(log.empty()) << "an object inactive in the hierarchy is not even created";
    auto rec = h.Find<Recorder>(/*includeInactive=*/true);
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->gameObject().activeSelf());
    EXPECT_FALSE(rec->gameObject().activeInHierarchy());
    rec->gameObject().parent()->SetActive(true);
    EXPECT_EQ(log, (CallLog{"R.Create", "R.Enable"}));
    h.Step();
    EXPECT_EQ(Only(log, "R.Start").size(), 1u);
    EXPECT_EQ(Only(log, "R.Update").size(), 1u);
    rec->gameObject().parent()->SetActive(false);
    EXPECT_EQ(log.back(), "R.Disable");
    h.Step();
    EXPECT_EQ(Only(log, "R.Update").size(), 1u);
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Load([&](Scene& s) {
        GameObject& killer = s.CreateObject("Killer");
        killer.AddBehaviour<Recorder>()->label = "K";
        GameObject& victim = s.CreateObject("Victim");
        auto v = victim.AddBehaviour<Recorder>();
        v->label = "V";
        v->log = &log;
        auto c = s.CreateObject("Child", &victim).AddBehaviour<Recorder>();
        c->label = "C";
        c->log = &log;
    });
    h.Step();
    log.clear();
    // Destroyed before its update in this frame: it still gets the frame's calls.
    Destroy(*FindObject("Victim"));
    h.Step();
    EXPECT_EQ(log, (CallLog{"V.Fixed", "C.Fixed", "V.Update", "C.Update", "V.Late", "C.Late", "V.Disable", "V.Destroy",
                            "C.Disable", "C.Destroy"}));
    log.clear();
    h.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(FindObject("Victim"));
    EXPECT_EQ(h.scenes().current().rootObjects().size(), 1u);
}

TEST(Lifecycle, DestroyingOneBehaviourLeavesTheObject) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& o = s.CreateObject("A");
        o.AddBehaviour<Counter>();
        o.AddBehaviour<Recorder>();
    });
    auto c = h.Find<Counter>();
    Destroy(c);
    EXPECT_TRUE(c);
    h.Step();
    EXPECT_FALSE(c);
    EXPECT_EQ(c->updates, 1) << "it ran the frame it was destroyed in";
    ASSERT_TRUE(FindObject("A"));
    EXPECT_FALSE(FindObject("A")->GetBehaviour<Counter>());
    EXPECT_TRUE(FindObject("A")->GetBehaviour<Recorder>());
}

struct FreeCase {
    int made;          // objects with a child each
    int destroyed;     // of them, the first ones
    std::size_t left;  // objects the scene still holds afterwards
};

class DestroyedObjects : public ::testing::TestWithParam<FreeCase> {};

TEST_P(DestroyedObjects, AreFreedOnceManyAndUnreferencedRefsKeepTheirsReadable) {
    const FreeCase c = GetParam();
    SceneHarness h;
    h.Load([&](Scene& s) {
        for (int i = 0; i < c.made; ++i) {
            GameObject& o = s.CreateObject("O" + std::to_string(i));
            s.CreateObject("C" + std::to_string(i), &o).AddBehaviour<Counter>();
        }
    });
    h.Step();
    Ref<GameObject> heldRoot = FindObject("O0");
    Ref<Counter> heldChild = FindObject("C1")->GetBehaviour<Counter>();
    for (int i = 0; i < c.destroyed; ++i) Destroy(*FindObject("O" + std::to_string(i)));
    h.Step(2);
    EXPECT_EQ(h.scenes().current().objectCount(), c.left);
    EXPECT_FALSE(heldRoot);
    EXPECT_EQ(heldRoot->name(), "O0");
    ASSERT_EQ(heldRoot->children().size(), 1u);
    EXPECT_EQ(heldRoot->children()[0]->name(), "C0");
    EXPECT_FALSE(heldChild);
    EXPECT_EQ(heldChild->gameObject().parent()->name(), "O1");
    EXPECT_EQ(heldChild->updates, 2) << "its fields still read as it left them";
    EXPECT_EQ(h.scenes().current().rootObjects().size(), static_cast<std::size_t>(c.made - c.destroyed));
}

INSTANTIATE_TEST_SUITE_P(Table, DestroyedObjects,
                         ::testing::Values(FreeCase{400, 300, 800 - 2 * 298},  // all but the two held subtrees
                                           FreeCase{400, 100, 800},            // few: kept to the scene's end
                                           FreeCase{3000, 300, 6000}));        // many, but a tenth of the scene

TEST(Lifecycle, UnloadingTheEngineDestroysEverything) {
    CallLog log;
    {
        SceneHarness h;
        h.Load([&](Scene& s) { s.CreateObject("A").AddBehaviour<Recorder>()->log = &log; });
        h.Step();
    }
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(CallLog(log.end() - 2, log.end()), (CallLog{"R.Disable", "R.Destroy"}));
}

}  // namespace
}  // namespace ac::test

namespace ac::test {
namespace {

// A behaviour with no hook of its own: a text, an image, a button.
class Still : public BehaviourOf<Still> {};

// The start pass and the hooks walk only what is left to start and what has
// each hook; a behaviour enabled late still starts and runs in creation order.
TEST(Runners, WalkOnlyWhatIsLeftToStartAndWhatHasEachHook) {
    CallLog log;
    SceneHarness h;
    h.Load([](Scene&) {});
    h.Step(2);
    const Engine::RunnerSizes empty = h.engine().runnerSizes();
    Ref<Recorder> late;
    h.Load([&](Scene& s) {
        for (int i = 0; i < 500; ++i) s.CreateObject("still").AddBehaviour<Still>();
        late = s.CreateObject("A").AddBehaviour<Recorder>("A", &log);
        late->SetEnabled(false);
        s.CreateObject("B").AddBehaviour<Recorder>("B", &log);
    });
    h.Step(2);
    const Engine::RunnerSizes sizes = h.engine().runnerSizes();
    EXPECT_EQ(sizes.start, empty.start + 1);  // A, disabled
    EXPECT_EQ(sizes.fixedUpdate, empty.fixedUpdate + 2);
    EXPECT_EQ(sizes.update, empty.update + 2);
    EXPECT_EQ(sizes.lateUpdate, empty.lateUpdate + 2);

    log.clear();
    late->SetEnabled(true);
    h.Step();
    EXPECT_EQ(Only(log, "A.").front(), "A.Enable");
    const CallLog updates = [&] {
        CallLog out;
        for (const std::string& e : log) {
            if (e.find(".Start") != std::string::npos || e.find(".Update") != std::string::npos) out.push_back(e);
        }
        return out;
    }();
    EXPECT_EQ(updates, (CallLog{"A.Start", "A.Update", "B.Update"}));
    EXPECT_EQ(h.engine().runnerSizes().start, empty.start);
}

}  // namespace
}  // namespace ac::test
