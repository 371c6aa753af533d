// Frame-loop cost on the headless backend: 1,000 behaviours with every-frame
// and fixed-step hooks, plus waiting routines and clone/destroy churn, and
// what the lag machine adds to a frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/core/frame_call.h"
#include "platform/headless/headless_backend.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "settings/time_settings.h"

namespace {

using namespace ac;

class Mover : public BehaviourOf<Mover> {
public:
    float speed = 1.0f;
    float acc = 0.0f;

protected:
    void OnFixedUpdate() override {
        Vec3 p = transform().localPosition();
        p.y -= speed * time().fixedDeltaTime();
        transform().SetLocalPosition(p);
    }
    void OnUpdate() override { acc += time().deltaTime(); }
};

class Idle : public BehaviourOf<Idle> {};

class Ticker : public BehaviourOf<Ticker> {
public:
    int ticks = 0;
    void Begin(int routines) {
        for (int i = 0; i < routines; ++i) StartRoutine(Tick(0.001 * (i % 1000)));
    }

private:
    Routine Tick(double phase) {
        co_await Wait(phase);
        for (;;) {
            co_await Wait(0.25);
            ++ticks;
        }
    }
};

class Churn : public BehaviourOf<Churn> {
public:
    Ref<GameObject> Template;
    int perFrame = 10;

protected:
    void OnUpdate() override {
        for (int i = 0; i < perFrame; ++i) {
            Ref<GameObject> o = Instantiate(*Template, &gameObject());
            o->SetActive(true);
            Destroy(o);
        }
    }
};

struct BenchEngine {
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;

    explicit BenchEngine(int fps = 120) {
        data = std::filesystem::temp_directory_path() / ("arrowclash-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        EngineConfig c;
        c.backend = std::make_unique<HeadlessBackend>(fps);
        c.dataFolder = data;
        c.seed = 1;
        c.openLogFile = false;
        engine = std::make_unique<Engine>(std::move(c));
    }
    ~BenchEngine() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

// Frames per second of CPU with N behaviours that each have OnUpdate and
// OnFixedUpdate, at `fps` (60 fps: two fixed steps per frame).
void BM_FrameWithBehaviours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int fps = static_cast<int>(state.range(1));
    BenchEngine b(fps);
    b.engine->scenes().Register("Bench", [count](Scene& s) {
        GameObject& lane = s.CreateObject("Lane");
        for (int i = 0; i < count; ++i) s.CreateObject("Arrow", &lane).AddBehaviour<Mover>();
    });
    b.engine->scenes().LoadNow("Bench");
    b.engine->Step();
    for (auto _ : state) b.engine->Step();
    state.counters["behaviours"] = count;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ns/behaviour/frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithBehaviours)->Args({1000, 120})->Args({1000, 60})->Args({100, 120})->Args({5000, 120});

// Behaviours without frame hooks cost only their first call.
void BM_FrameWithHooklessBehaviours(benchmark::State& state) {
    BenchEngine b;
    b.engine->scenes().Register("Bench", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) s.CreateObject("Still").AddBehaviour<Idle>();
    });
    b.engine->scenes().LoadNow("Bench");
    b.engine->Step();
    for (auto _ : state) b.engine->Step();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithHooklessBehaviours);

// A match's worth of waiting routines (one per note and beat).
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    BenchEngine b;
    b.engine->scenes().Register("Bench", [](Scene& s) { s.CreateObject("Spawner").AddBehaviour<Ticker>(); });
    b.engine->scenes().LoadNow("Bench");
    FindBehaviour<Ticker>()->Begin(routines);
    for (auto _ : state) b.engine->Step();
    state.counters["routines"] = routines;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(3000)->Arg(10000);

// Cloning a two-object template with a behaviour and destroying it again.
void BM_InstantiateAndDestroy(benchmark::State& state) {
    BenchEngine b;
    b.engine->scenes().Register("Bench", [](Scene& s) {
        GameObject& tmpl = s.CreateObject("ArrowTemplate");
        tmpl.AddBehaviour<Mover>();
        s.CreateObject("Trail", &tmpl).AddBehaviour<Idle>();
        tmpl.SetActive(false);
        s.CreateObject("Lane").AddBehaviour<Churn>()->Template = &tmpl;
    });
    // A fresh scene now and then: destroyed objects stay until their scene goes.
    std::int64_t frames = 0;
    b.engine->scenes().LoadNow("Bench");
    for (auto _ : state) {
        b.engine->Step();
        if (++frames % 1000 == 0) {
            state.PauseTiming();
            b.engine->scenes().LoadNow("Bench");
            state.ResumeTiming();
        }
    }
    state.counters["clones/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace

// One frame with the lag machine bound to every frame as the song scene
// binds it: off (0) it costs nothing but its timer; on (1, switched by G) it
// spins 10,000 to 2,000,000 iterations, redrawn four times a second.
void BM_FrameWithLagMachine(benchmark::State& state) {
    BenchEngine b;
    Ref<TimeSettings> timing;
    b.engine->scenes().Register("Bench", [&](Scene& s) {
        GameObject& o = s.CreateObject("TimeSettings");
        timing = o.AddBehaviour<TimeSettings>();
        o.AddBehaviour<FrameCall>()->call = [&timing] { timing->DebugLagMachine(); };
    });
    b.engine->scenes().LoadNow("Bench");
    if (state.range(0) != 0) b.engine->input().QueueKey(Key::G, true);
    b.engine->Step();
    for (auto _ : state) b.engine->Step();
    state.counters["lagOn"] = timing->lagMachineActive() ? 1.0 : 0.0;
}
BENCHMARK(BM_FrameWithLagMachine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
