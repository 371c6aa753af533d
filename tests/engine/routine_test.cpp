// Timed routines and delayed calls: when they resume, what holds them, what
// ends them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

// Counts live instances so tests can see coroutine frames being destroyed.
struct Guard {
    static inline int alive = 0;
    Guard() { ++alive; }
    Guard(const Guard&) { ++alive; }
    ~Guard() { --alive; }
};

class Waiter : public BehaviourOf<Waiter> {
public:
    double waitSeconds = 0.5;
    std::int64_t startedFrame = -1;
    std::int64_t resumedFrame = -1;
    double resumedAt = -1;
    RoutineHandle handle;

    void Begin() {
        startedFrame = time().frameCount();
        handle = StartRoutine(WaitOnce());
    }

private:
    Routine WaitOnce() {
        Guard g;
        co_await Wait(waitSeconds);
        resumedFrame = time().frameCount();
        resumedAt = time().time();
    }
};

// The first frame (counting from the start frame) whose time is at or past
// start + wait, in exact arithmetic.
std::int64_t ExpectedFrame(std::int64_t startFrame, double wait, int fps) {
    const long double frames = static_cast<long double>(wait) * fps;
    const long double whole = std::nearbyint(frames);
    const std::int64_t k = std::fabs(frames - whole) < 1e-6L ? static_cast<std::int64_t>(whole)
                                                             : static_cast<std::int64_t>(std::ceil(frames));
    return startFrame + k;
}

struct ResumeCase {
    int fps;
    double wait;
};

class RoutineResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(RoutineResume, InTheFirstFrameAtOrAfterTheDueTime) {
    const auto [fps, wait] = GetParam();
    HarnessOptions o;
    o.fps = fps;
    SceneHarness h(o);
    h.Load([](Scene& s) { s.CreateObject("W").AddBehaviour<Waiter>(); });
    auto w = h.Find<Waiter>();
    h.Step(7);  // start mid-run, from an update of frame 8
    w->waitSeconds = wait;
    h.engine().phaseStarted.Subscribe([&](FramePhase p) {
        if (p == FramePhase::Update && w->startedFrame < 0) w->Begin();
    });
    const std::int64_t expected = ExpectedFrame(8, wait, fps);
    while (w->resumedFrame < 0 && h.time().frameCount() < expected + 5) h.Step();
    EXPECT_EQ(w->resumedFrame, expected) << "fps " << fps << " wait " << wait;
    EXPECT_GE(w->resumedAt + 1e-6, 8.0 / fps + wait);
    EXPECT_LT(w->resumedAt - 1.0 / fps, 8.0 / fps + wait);
    EXPECT_EQ(Guard::alive, 0);
}

std::vector<ResumeCase> ResumeCases() {
    std::vector<ResumeCase> cases;
    for (int fps : {30, 60, 120, 144}) {
        for (double wait : {0.0, 0.001, 0.1, 0.25, 1.0 / 3.0, 0.5, 0.75, 1.0, 2.2}) cases.push_back({fps, wait});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineResume, ::testing::ValuesIn(ResumeCases()), [](const auto& info) {
    return std::to_string(info.param.fps) + "fps_" +
           std::to_string(static_cast<int>(std::lround(info.param.wait * 1000))) + "ms";
});

TEST(Routines, TimeScaleZeroHoldsThemAndScaleStretchesThem) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("W").AddBehaviour<Waiter>(); });
    auto w = h.Find<Waiter>();
    w->waitSeconds = 0.5;
    w->Begin();  // between frames: due at 0.5 s of game time
    h.Step(30);  // 0.25 s
    h.time().SetTimeScale(0.0f);
    h.Step(600);
    EXPECT_EQ(w->resumedFrame, -1) << "held while the time scale is 0";
    h.time().SetTimeScale(0.5f);
    h.Step(59);  // game time 0.25 + 59/240 < 0.5
    EXPECT_EQ(w->resumedFrame, -1);
    h.Step();
    EXPECT_EQ(w->resumedFrame, 30 + 600 + 60);
}

class Looper : public BehaviourOf<Looper> {
public:
    int ticks = 0;
    RoutineHandle a, b;
    void Begin() {
        a = StartRoutine(Loop());
        b = StartRoutine(Loop());
    }

private:
    Routine Loop() {
        Guard g;
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

enum class Ending { StopAll, StopOne, Destroy, Deactivate, Unload };

class RoutinesEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(RoutinesEnd, AndTheirFramesAreDestroyed) {
    SceneHarness h;
    h.Register("Other", [](Scene&) {});
    h.Load([](Scene& s) { s.CreateObject("L").AddBehaviour<Looper>(); });
    auto l = h.Find<Looper>();
    l->Begin();
    h.Step(3);
    ASSERT_EQ(l->ticks, 6);
    ASSERT_EQ(Guard::alive, 2);
    switch (GetParam()) {
        case Ending::StopAll: l->StopAllRoutines(); break;
        case Ending::StopOne: l->StopRoutine(l->a); break;
        case Ending::Destroy: Destroy(l->gameObject()); break;
        case Ending::Deactivate: l->gameObject().SetActive(false); break;
        case Ending::Unload: h.scenes().LoadScene("Other"); break;
    }
    h.Step();  // a destruction or load takes effect at the end of this frame
    const int after = l.get() ? l->ticks : -1;
    h.Step(3);
    if (GetParam() == Ending::StopOne) {
        EXPECT_EQ(Guard::alive, 1);
        EXPECT_FALSE(l->IsRoutineRunning(l->a));
        EXPECT_TRUE(l->IsRoutineRunning(l->b));
        EXPECT_EQ(l->ticks, after + 3);
    } else {
        EXPECT_EQ(Guard::alive, 0);
        if (l.get()) {
            EXPECT_EQ(l->ticks, after);
        }
    }
    EXPECT_EQ(h.engine().routines().runningRoutines(), GetParam() == Ending::StopOne ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutinesEnd,
                         ::testing::Values(Ending::StopAll, Ending::StopOne, Ending::Destroy, Ending::Deactivate,
                                           Ending::Unload));

class Nester : public BehaviourOf<Nester> {
public:
    std::vector<std::string> log;
    bool useNextFrame = false;

    void Begin() { StartRoutine(Outer()); }

private:
    Routine Outer() {
        co_await Wait(0.1);
        log.push_back("outer@" + std::to_string(time().frameCount()));
        StartRoutine(Inner());  // started inside a resumed routine
        log.push_back("outer-after-start@" + std::to_string(time().frameCount()));
        co_await Child();
        log.push_back("outer-after-child@" + std::to_string(time().frameCount()));
    }
    Routine Inner() {
        log.push_back("inner-begin@" + std::to_string(time().frameCount()));
        if (useNextFrame) {
            co_await NextFrame();
        } else {
            co_await Wait(0.0);
        }
        log.push_back("inner-resumed@" + std::to_string(time().frameCount()));
    }
    Routine Child() {
        co_await Wait(0.05);
        log.push_back("child@" + std::to_string(time().frameCount()));
    }
};

class RoutineInRoutine : public ::testing::TestWithParam<bool> {};

TEST_P(RoutineInRoutine, WaitsAtLeastAFrameAndAwaitedChildrenFinishFirst) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("N").AddBehaviour<Nester>(); });
    auto n = h.Find<Nester>();
    n->useNextFrame = GetParam();
    n->Begin();  // between frames at time 0: outer due at frame 12
    h.Step(20);
    EXPECT_EQ(n->log, (std::vector<std::string>{"outer@12", "inner-begin@12", "outer-after-start@12",
                                                "inner-resumed@13", "child@18", "outer-after-child@18"}));
}

INSTANTIATE_TEST_SUITE_P(WaitZeroOrNextFrame, RoutineInRoutine, ::testing::Bool());

class SelfStopper : public BehaviourOf<SelfStopper> {
public:
    int afterStop = 0;
    int resumedAfterwards = 0;
    void Begin() { StartRoutine(Run()); }

private:
    Routine Run() {
        Guard g;
        co_await NextFrame();
        StopAllRoutines();
        ++afterStop;  // runs on to the next co_await
        co_await NextFrame();
        ++resumedAfterwards;
    }
};

TEST(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("S").AddBehaviour<SelfStopper>(); });
    auto s = h.Find<SelfStopper>();
    s->Begin();
    h.Step(4);
    EXPECT_EQ(s->afterStop, 1);
    EXPECT_EQ(s->resumedAfterwards, 0);
    EXPECT_EQ(Guard::alive, 0);
}

class Ordered : public BehaviourOf<Ordered> {
public:
    std::vector<int> order;
    void Begin(std::vector<double> waits) {
        for (std::size_t i = 0; i < waits.size(); ++i) StartRoutine(One(static_cast<int>(i), waits[i]));
    }

private:
    Routine One(int id, double wait) {
        co_await Wait(wait);
        order.push_back(id);
    }
};

TEST(Routines, SeveralDueInOneFrameResumeInDueOrder) {
    HarnessOptions o;
    o.fps = 30;
    SceneHarness h(o);
    h.Load([](Scene& s) { s.CreateObject("O").AddBehaviour<Ordered>(); });
    auto r = h.Find<Ordered>();
    r->Begin({0.030, 0.010, 0.020, 0.010, 0.2});
    h.Step();  // one frame of 33 ms: the first four are due
    EXPECT_EQ(r->order, (std::vector<int>{1, 3, 2, 0}));
}

TEST(Routines, AWaitThatIsNoFiniteNumberEndsItsRoutineAndHoldsBackNoOther) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("O").AddBehaviour<Ordered>(); });
    auto r = h.Find<Ordered>();
    LogCapture log;
    r->Begin({nan, 0.010, inf, 0.020, -inf});
    EXPECT_TRUE(log.Contains("asked to wait nan seconds; it is ended"));
    EXPECT_EQ(h.engine().routines().runningRoutines(), 2u) << "the three refused waits ended their routines";
    h.Step(5);
    EXPECT_EQ(r->order, (std::vector<int>{1, 3}));
    EXPECT_EQ(h.engine().routines().runningRoutines(), 0u);
}

// Waits begun together, run either as one routine each or walked by one
// routine at places taken ahead; both log (id, frame) as they resume.
class Schedules : public BehaviourOf<Schedules> {
public:
    struct Group {
        std::vector<double> waits;
        bool walked = false;
    };
    std::vector<std::pair<int, std::int64_t>> log;

    // Ids 100 x group + index. From inside the routines phase when `fromRoutine`.
    void Begin(std::vector<Group> groups, bool fromRoutine) {
        if (fromRoutine) {
            StartRoutine(BeginLater(std::move(groups)));
        } else {
            BeginNow(groups);
        }
    }

private:
    void BeginNow(const std::vector<Group>& groups) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::vector<double>& waits = groups[g].waits;
            const int first = 100 * static_cast<int>(g);
            if (!groups[g].walked) {
                for (std::size_t i = 0; i < waits.size(); ++i) StartRoutine(One(first + static_cast<int>(i), waits[i]));
                continue;
            }
            std::vector<std::size_t> byDue(waits.size());
            for (std::size_t i = 0; i < byDue.size(); ++i) byDue[i] = i;
            std::stable_sort(byDue.begin(), byDue.end(), [&](std::size_t a, std::size_t b) {
                return std::max(waits[a], 0.0) < std::max(waits[b], 0.0);
            });
            const std::uint64_t place = engine().routines().ReserveOrder(waits.size());
            StartRoutine(Walk(waits, byDue, time().time(), place, first));
        }
    }
    Routine BeginLater(std::vector<Group> groups) {
        co_await Wait(0.05);
        BeginNow(groups);
    }
    Routine One(int id, double wait) {
        co_await Wait(wait);
        log.emplace_back(id, time().frameCount());
    }
    Routine Walk(std::vector<double> waits, std::vector<std::size_t> byDue, double start, std::uint64_t place,
                 int first) {
        for (std::size_t i : byDue) {
            co_await WaitAt(start + std::max(waits[i], 0.0), place + i);
            log.emplace_back(first + static_cast<int>(i), time().frameCount());
        }
    }
};

struct WalkCase {
    std::vector<Schedules::Group> groups;  // the walked ones are also run one routine each
    bool fromRoutine;
};

class WaitsWalkedByOneRoutine : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WaitsWalkedByOneRoutine, ResumeWhereOneRoutineEachWould) {
    const WalkCase c = GetParam();
    const auto run = [&](bool walk) {
        HarnessOptions o;
        o.fps = 30;
        SceneHarness h(o);
        h.Load([](Scene& s) { s.CreateObject("O").AddBehaviour<Schedules>(); });
        auto r = h.Find<Schedules>();
        std::vector<Schedules::Group> groups = c.groups;
        for (Schedules::Group& g : groups) g.walked = walk && g.walked;
        r->Begin(groups, c.fromRoutine);
        h.Step(20);
        return r->log;
    };
    const auto single = run(false);
    std::size_t waits = 0;
    for (const Schedules::Group& g : c.groups) waits += g.waits.size();
    ASSERT_EQ(single.size(), waits);
    EXPECT_EQ(run(true), single);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaitsWalkedByOneRoutine,
    ::testing::Values(
        // Interleaved with waits begun before and after, all in one frame of 33 ms.
        WalkCase{{{{0.005, 0.025}}, {{0.030, 0.010, 0.020, 0.010}, true}, {{0.015, 0.010}}}, false},
        // Out of order, shared times, before the start (due at once), over several frames.
        WalkCase{{{{0.1, 0.0}}, {{0.2, -0.1, 0.0, 0.2, 0.05, 0.4, -0.3}, true}, {{0.0, 0.2}}}, false},
        // Two walkers side by side.
        WalkCase{{{{0.02, 0.07, 0.02}, true}, {{0.07, 0.02, 0.3}, true}}, false},
        // Begun inside the routines phase: nothing resumes before the next frame.
        WalkCase{{{{0.0, 0.04}}, {{0.0, -0.2, 0.01, 0.1}, true}, {{0.0}}}, true}));

class Eager : public BehaviourOf<Eager> {
public:
    bool resumed = false;
    void Begin(std::uint64_t place) { StartRoutine(Run(place)); }

private:
    Routine Run(std::uint64_t place) {
        co_await WaitAt(time().time(), place);
        resumed = true;
    }
};

TEST(Routines, AWaitAtAPlaceNotTakenEndsItsRoutine) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("E").AddBehaviour<Eager>(); });
    auto e = h.Find<Eager>();
    LogCapture log;
    const std::uint64_t next = h.engine().routines().ReserveOrder(0);
    e->Begin(next + 5);
    EXPECT_TRUE(log.Contains("not a finite time or a reserved place; it is ended"));
    h.Step(3);
    EXPECT_FALSE(e->resumed);
    EXPECT_EQ(h.engine().routines().runningRoutines(), 0u);
}

TEST(Routines, NotStartedOnAnInactiveObject) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("W").AddBehaviour<Waiter>(); });
    auto w = h.Find<Waiter>();
    w->gameObject().SetActive(false);
    w->Begin();
    EXPECT_FALSE(w->handle);
    EXPECT_EQ(Guard::alive, 0);
    EXPECT_EQ(h.engine().routines().runningRoutines(), 0u);
}

// --- delayed calls ---

class Caller : public BehaviourOf<Caller> {
public:
    std::vector<std::int64_t> calls;
    std::vector<std::int64_t> others;
    void Schedule(float delay) { Invoke(&Caller::_call, delay); }
    void ScheduleOther(float delay) { Invoke(&Caller::Other, delay); }
    void CancelCall() { CancelInvoke(&Caller::_call); }
    bool Pending() const { return IsInvoking(&Caller::_call); }

    void Other() { others.push_back(time().frameCount()); }

private:
    void _call() { calls.push_back(time().frameCount()); }
};

TEST(DelayedCalls, RunOnceInTheFirstFrameAtOrAfterTheDelay) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("C").AddBehaviour<Caller>(); });
    auto c = h.Find<Caller>();
    c->Schedule(1.0f);
    c->ScheduleOther(0.5f);
    EXPECT_TRUE(c->Pending());
    h.Step(200);
    EXPECT_EQ(c->calls, (std::vector<std::int64_t>{120}));
    EXPECT_EQ(c->others, (std::vector<std::int64_t>{60}));
    EXPECT_FALSE(c->IsInvoking());
}

TEST(DelayedCalls, CancelByMethodLeavesTheOthers) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("C").AddBehaviour<Caller>(); });
    auto c = h.Find<Caller>();
    c->Schedule(0.1f);
    c->ScheduleOther(0.1f);
    c->CancelCall();
    EXPECT_FALSE(c->Pending());
    EXPECT_TRUE(c->IsInvoking());
    h.Step(20);
    EXPECT_TRUE(c->calls.empty());
    EXPECT_EQ(c->others.size(), 1u);
}

TEST(DelayedCalls, KeepRunningWhileDisabledOrInactiveAndDropWithTheBehaviour) {
    SceneHarness h;
    h.Load([](Scene& s) {
        s.CreateObject("A").AddBehaviour<Caller>();
        s.CreateObject("B").AddBehaviour<Caller>();
    });
    auto all = FindBehaviours<Caller>();
    ASSERT_EQ(all.size(), 2u);
    all[0]->Schedule(0.5f);
    all[0]->SetEnabled(false);
    all[0]->gameObject().SetActive(false);
    all[1]->Schedule(0.5f);
    Destroy(all[1]->gameObject());
    h.Step(80);
    EXPECT_EQ(all[0]->calls.size(), 1u);
    EXPECT_TRUE(all[1]->calls.empty());
    EXPECT_EQ(h.engine().routines().pendingInvokes(), 0u);
}

TEST(DelayedCalls, ADelayThatIsNoFiniteNumberIsDropped) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("C").AddBehaviour<Caller>(); });
    auto c = h.Find<Caller>();
    LogCapture log;
    c->Schedule(std::nanf(""));
    c->Schedule(std::numeric_limits<float>::infinity());
    c->ScheduleOther(0.1f);
    EXPECT_TRUE(log.Contains("it is dropped"));
    EXPECT_FALSE(c->Pending());
    h.Step(20);
    EXPECT_TRUE(c->calls.empty());
    EXPECT_EQ(c->others.size(), 1u) << "the call after them still runs";
}

TEST(DelayedCalls, TimeScaleZeroHoldsThem) {
    SceneHarness h;
    h.Load([](Scene& s) { s.CreateObject("C").AddBehaviour<Caller>(); });
    auto c = h.Find<Caller>();
    c->Schedule(0.25f);
    h.time().SetTimeScale(0.0f);
    h.Step(300);
    EXPECT_TRUE(c->calls.empty());
    h.time().SetTimeScale(1.0f);
    h.Step(30);
    EXPECT_EQ(c->calls.size(), 1u);
}

}  // namespace
}  // namespace ac::test
