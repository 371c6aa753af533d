#pragma once

// Timed routines: C++20 coroutines started on a behaviour.
//
//   Routine Countdown() {
//     co_await Wait(2.0f);      // seconds of scaled game time
//     Go();
//     co_await NextFrame();     // the next frame's routine phase
//     co_await Blink();         // another Routine, run to its end
//   }
//   RoutineHandle h = StartRoutine(Countdown());
//
// StartRoutine runs the routine at once up to its first co_await. A wait is
// due at (game time when it was awaited) + seconds; the routine resumes in the
// routines phase of the first frame whose game time is at or past that (a
// microsecond of rounding counts as reached). Routines due in the same frame
// resume in order of due time, then of when they started waiting. Time scale
// 0 holds them. A routine that starts waiting while the routines phase runs
// (for instance one started by another routine) resumes in a later frame.
// A routine that stands for many waits begun at one moment (one per note of
// a chart) takes their places in that order ahead with ReserveOrder and then
// waits with WaitAt(due, place): it resumes exactly where the wait of that
// place would have, among the other routines of the frame and within the same
// routines phase when its place was taken before the phase began.
// StopRoutine / StopAllRoutines, destroying the behaviour, deactivating its
// object and unloading its scene end routines: the coroutine frame is
// destroyed at its suspension point (its locals' destructors run). A routine
// stopping itself runs on until its next co_await.

#include <coroutine>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <vector>

namespace ac {

class Behaviour;
class Time;
class RoutineScheduler;

namespace detail {
struct RoutineSlot;
}

struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no routine
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const { throw; }

        detail::RoutineSlot* slot = nullptr;   // the started routine this frame runs under
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }

    // `co_await other` inside a routine runs `other` to its end first.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

struct WaitSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitAtPlace {
    double due = 0.0;  // game time
    std::uint64_t place = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of scaled game time.
inline WaitSeconds Wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
// Until game time `due`, in the order of a place taken with ReserveOrder.
inline WaitAtPlace WaitAt(double due, std::uint64_t place) { return WaitAtPlace{due, place}; }

namespace detail {

struct RoutineSlot {
    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    Routine routine;                  // the started (outermost) routine
    std::coroutine_handle<> current;  // the innermost frame to resume
    std::uint32_t id = 0;             // index in the scheduler's slots
    std::uint32_t generation = 1;
    std::uint32_t indexInOwner = 0;
    bool inUse = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// A member-function pointer kept as bytes, so delayed calls need no
// allocation and can be cancelled by method.
struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    template <class M>
    static MethodKey Of(M method) {
        static_assert(sizeof(M) <= sizeof(bytes));
        MethodKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    template <class M>
    M As() const {
        M m;
        std::memcpy(&m, bytes, sizeof(M));
        return m;
    }
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
};
using InvokeThunk = void (*)(Behaviour&, const MethodKey&);

}  // namespace detail

// Owned by the engine; behaviours reach it through their own methods.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(Behaviour& owner, RoutineHandle handle);
    void StopAll(Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;

    void Invoke(Behaviour& owner, detail::InvokeThunk thunk, const detail::MethodKey& key, double delay);
    // All of the owner's delayed calls, or those of one method.
    void CancelInvokes(Behaviour& owner, const detail::MethodKey* key);
    bool IsInvoking(const Behaviour& owner, const detail::MethodKey* key) const;

    // The routines phase: resumes due routines and runs due delayed calls.
    void RunDue();
    // Ends everything the behaviour started (its destruction).
    void DropAll(Behaviour& owner);

    std::size_t runningRoutines() const { return running_; }
    std::size_t pendingInvokes() const { return invokeCount_; }

    // `count` consecutive places in the order of waits, as if that many waits
    // began now; the first is returned. For WaitAt.
    std::uint64_t ReserveOrder(std::uint64_t count);

    // Used by the awaiters.
    void ScheduleWait(detail::RoutineSlot& slot, double seconds);
    void ScheduleAt(detail::RoutineSlot& slot, double due, std::uint64_t place);
    void ScheduleNextFrame(detail::RoutineSlot& slot);

private:
    enum class Kind : std::uint8_t { Routine, Invoke };
    struct Timer {
        double due;
        std::uint64_t seq;
        std::int64_t notBeforeFrame;  // NextFrame: the frame after the one it was asked in
        std::uint32_t id;
        std::uint32_t generation;
        Kind kind;
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };
    struct InvokeRecord {
        Behaviour* owner = nullptr;
        detail::InvokeThunk thunk = nullptr;
        detail::MethodKey key;
        std::uint32_t generation = 1;
        bool inUse = false;
    };

    void Push(double due, std::int64_t notBeforeFrame, std::uint32_t id, std::uint32_t generation, Kind kind);
    void PushAt(double due, std::uint64_t seq, std::int64_t notBeforeFrame, std::uint32_t id, std::uint32_t generation,
                Kind kind);
    void Resume(detail::RoutineSlot& slot);
    void Free(detail::RoutineSlot& slot);
    void FreeInvoke(std::uint32_t id);

    const Time& time_;
    std::deque<detail::RoutineSlot> slots_;  // stable addresses: promises point at them
    std::vector<std::uint32_t> freeSlots_;
    std::vector<InvokeRecord> invokes_;
    std::vector<std::uint32_t> freeInvokes_;
    std::vector<Timer> heap_;
    std::vector<Timer> deferred_;
    std::uint64_t nextSeq_ = 1;
    std::size_t running_ = 0;
    std::size_t invokeCount_ = 0;
};

}  // namespace ac
