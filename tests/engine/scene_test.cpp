// Scene loads: replacement at the end of the frame, persistent objects, what
// is dropped with the old scene, asynchronous loads.

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "recorder.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

class Busy : public BehaviourOf<Busy> {
public:
    static inline int calls = 0;
    static inline int resumes = 0;
    int updates = 0;

    void Begin() {
        Invoke(&Busy::Called, 0.5f);
        StartRoutine(Later());
    }

protected:
    void OnUpdate() override { ++updates; }

private:
    void Called() { ++calls; }
    Routine Later() {
        co_await Wait(0.5);
        ++resumes;
    }
};

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
    CallLog log;  // outlives the harness: unloading logs too
    SceneHarness h;
    h.Register("First", [&](Scene& s) {
        s.CreateObject("Old").AddBehaviour<Recorder>("old", &log);
        GameObject& keep = s.CreateObject("Keeper");
        keep.AddBehaviour<Recorder>("keep", &log);
        s.CreateObject("KeptChild", &keep);
        s.CreateObject("Busy").AddBehaviour<Busy>();
    });
    h.Register("Second", [&](Scene& s) {
        log.push_back("build Second");
        s.CreateObject("New").AddBehaviour<Recorder>("new", &log);
    });
    h.Load("First");
    EXPECT_EQ(h.scenes().currentSceneName(), "First");
    KeepAcrossLoads(*FindObject("KeptChild"));  // takes its root along
    Busy::calls = Busy::resumes = 0;
    h.Find<Busy>()->Begin();
    Ref<GameObject> old = FindObject("Old");
    Ref<GameObject> keeper = FindObject("Keeper");
    h.Step();

    log.clear();
    h.scenes().LoadScene("Second");
    EXPECT_TRUE(h.scenes().loadPending());
    EXPECT_EQ(h.scenes().currentSceneName(), "First");
    h.Step();
    EXPECT_EQ(h.scenes().currentSceneName(), "Second");
    // The old scene went after the frame's last phase; the new one was built.
    EXPECT_EQ(Only(log, "old."), (CallLog{"old.Fixed", "old.Update", "old.Late", "old.Disable", "old.Destroy"}));
    EXPECT_EQ(Only(log, "new."), (CallLog{"new.Create", "new.Enable"}));
    EXPECT_TRUE(Only(log, "keep.Destroy").empty());
    EXPECT_FALSE(old);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(&keeper->scene(), &h.scenes().persistent());
    ASSERT_EQ(keeper->children().size(), 1u);

    log.clear();
    h.Step(90);  // past the old scene's delayed call and routine
    EXPECT_EQ(Busy::calls, 0);
    EXPECT_EQ(Busy::resumes, 0);
    EXPECT_EQ(Only(log, "keep.Update").size(), 90u);
    EXPECT_EQ(Only(log, "new.Update").size(), 90u);
    EXPECT_TRUE(FindBehaviour<Recorder>());
    EXPECT_EQ(FindBehaviours<Recorder>().size(), 2u);
    EXPECT_TRUE(FindObject("Keeper"));
}

TEST(Scenes, ReloadingTheSameSceneBuildsItAfresh) {
    SceneHarness h;
    int builds = 0;
    h.Register("Song", [&](Scene& s) {
        ++builds;
        s.CreateObject("Busy").AddBehaviour<Busy>();
    });
    h.Load("Song");
    auto first = h.Find<Busy>();
    h.Step(5);
    h.scenes().LoadScene("Song");
    h.Step();
    auto second = h.Find<Busy>();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->updates, 0);
    h.Step();
    EXPECT_EQ(second->updates, 1);
}

TEST(Scenes, UnknownNamesAreLoggedAndIgnoredAndTheLatestRequestWins) {
    SceneHarness h;
    h.Register("A", [](Scene&) {});
    h.Register("B", [](Scene&) {});
    h.Register("C", [](Scene&) {});
    h.Load("A");
    LogCapture capture;
    h.scenes().LoadScene("Nowhere");
    EXPECT_TRUE(capture.Contains("Nowhere"));
    EXPECT_FALSE(h.scenes().loadPending());
    h.scenes().LoadScene("B");
    h.scenes().LoadScene("C");
    h.Step();
    EXPECT_EQ(h.scenes().currentSceneName(), "C");
    EXPECT_EQ(h.scenes().loadsDone(), 2);
}

TEST(Scenes, AsyncLoadPreparesOffTheMainThreadAndSwitchesAtTheEndOfAFrame) {
    SceneHarness h;
    std::atomic<bool> release{false};
    std::thread::id prepareThread;
    int seenByBuilder = 0;
    h.Register("Start", [](Scene&) {});
    h.Register(
        "Loaded",
        [&](Scene& s) {
            seenByBuilder = std::any_cast<int>(s.prepared());
            s.CreateObject("Here");
        },
        [&]() -> std::any {
            prepareThread = std::this_thread::get_id();
            while (!release.load()) std::this_thread::yield();
            return 42;
        });
    h.Load("Start");
    auto load = h.scenes().LoadSceneAsync("Loaded");
    h.Step(5);
    EXPECT_EQ(h.scenes().currentSceneName(), "Start") << "waits for its prepare";
    EXPECT_FALSE(load->isDone());
    EXPECT_LT(load->progress(), 1.0f);
    release = true;
    ASSERT_TRUE(h.scenes().WaitForPrepare(std::chrono::seconds(60)));
    EXPECT_EQ(h.scenes().currentSceneName(), "Start") << "the switch waits for the end of a frame";
    h.Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(h.scenes().currentSceneName(), "Loaded");
    EXPECT_EQ(seenByBuilder, 42);
    EXPECT_NE(prepareThread, std::this_thread::get_id());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_TRUE(FindObject("Here"));
}

TEST(Scenes, APrepareThatThrowsIsLoggedAndTheSceneStillLoads) {
    struct NotAnException {};
    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "std::exception" : "anything else");
        SceneHarness h;
        bool built = false;
        h.Register("Start", [](Scene&) {});
        h.Register(
            "Loaded", [&](Scene& s) { built = !s.prepared().has_value(); },
            [standard]() -> std::any {
                if (standard) throw std::runtime_error("bad asset");
                throw NotAnException{};
            });
        h.Load("Start");
        LogCapture log;
        h.scenes().LoadSceneAsync("Loaded");
        ASSERT_TRUE(h.scenes().WaitForPrepare(std::chrono::seconds(60)));
        h.Step();
        EXPECT_EQ(h.scenes().currentSceneName(), "Loaded");
        EXPECT_TRUE(built) << "built without a prepared value";
        EXPECT_TRUE(log.Contains("Preparing scene \"Loaded\" failed"));
    }
}

TEST(Scenes, AsyncLoadWithoutPrepareSwitchesAtTheEndOfTheFrame) {
    SceneHarness h;
    h.Register("Start", [](Scene&) {});
    h.Register("Next", [](Scene& s) { s.CreateObject("Here"); });
    h.Load("Start");
    auto load = h.scenes().LoadSceneAsync("Next");
    EXPECT_FALSE(load->isDone());
    h.Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(h.scenes().currentSceneName(), "Next");
}

TEST(Scenes, ASynchronousLoadReplacesAnAsyncOneInFlight) {
    SceneHarness h;
    std::atomic<bool> release{false};
    h.Register("Start", [](Scene&) {});
    h.Register(
        "Slow", [](Scene&) {},
        [&]() -> std::any {
            while (!release.load()) std::this_thread::yield();
            return {};
        });
    h.Register("Fast", [](Scene&) {});
    h.Load("Start");
    auto slow = h.scenes().LoadSceneAsync("Slow");
    h.Step();
    h.scenes().LoadScene("Fast");
    h.Step();
    EXPECT_EQ(h.scenes().currentSceneName(), "Fast");
    EXPECT_TRUE(slow->isDone()) << "replaced";
    release = true;
    h.Step(3);
    EXPECT_EQ(h.scenes().currentSceneName(), "Fast");
}

}  // namespace
}  // namespace ac::test
