/*
 * Runs timed coroutines and delayed calls for behaviours from one heap of timers, ordered by due
 * time and then by sequence number. Start runs a routine to its first co_await; the awaiter
 * records the suspended frame in the routine's slot and pushes a timer, and RunDue later pops that
 * timer and resumes the frame through the slot. Slots and call records are reused, and a
 * generation number tells one use from the next. Cancelling leaves the timer in the heap; its
 * generation no longer matches, so RunDue skips it when it falls due.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/files/log.h"
#include "platform/core/time.h"

namespace ac {

namespace {
// A wait counts as reached this close to its due time, so sums of 1/fps
// frame times that round a hair short don't cost a whole frame.
constexpr double kDueSlack = 1e-6;
// Next-frame waits sort before every timed one.
constexpr double kNextFrame = -std::numeric_limits<double>::infinity();
}  // namespace

// --- Routine ---

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    // A Routine awaited as a temporary lives in its caller's frame, so destroying the outermost
    // frame also destroys the frames nested in it.
    if (h_) h_.destroy();
}

// Puts the awaited routine under the caller's slot and remembers the caller as its continuation.
// Returning the handle transfers control straight into the awaited frame, and the slot's current
// frame is now that inner one.
std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& p = h_.promise();
    p.slot = caller.promise().slot;
    p.continuation = caller;
    if (p.slot) p.slot->current = h_;
    return h_;
}

// A nested routine hands control back to the one awaiting it. The outermost one marks the slot
// finished and returns a no-op handle, so resume() returns to Resume, which frees the slot.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.slot) p.slot->current = p.continuation;
        return p.continuation;
    }
    if (p.slot) p.slot->finished = true;
    return std::noop_coroutine();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    detail::RoutineSlot* slot = h.promise().slot;
    slot->current = h;
    slot->scheduler->ScheduleWait(*slot, seconds);
}

void WaitAtPlace::await_suspend(Routine::Handle h) const {
    detail::RoutineSlot* slot = h.promise().slot;
    slot->current = h;
    slot->scheduler->ScheduleAt(*slot, due, place);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    detail::RoutineSlot* slot = h.promise().slot;
    slot->current = h;
    slot->scheduler->ScheduleNextFrame(*slot);
}

// --- RoutineScheduler ---

RoutineScheduler::~RoutineScheduler() {
    for (auto& slot : slots_) {
        if (slot.inUse && !slot.running) slot.routine = Routine();
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.valid() || routine.h_.done()) return {};
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back().id = id;
    }
    detail::RoutineSlot& slot = slots_[id];
    slot.scheduler = this;
    slot.owner = &owner;
    slot.routine = std::move(routine);
    slot.current = slot.routine.h_;
    slot.inUse = true;
    slot.finished = false;
    slot.stopRequested = false;
    slot.indexInOwner = static_cast<std::uint32_t>(owner.routineSlots_.size());
    owner.routineSlots_.push_back(id);
    slot.routine.h_.promise().slot = &slot;
    ++running_;
    // Taken before Resume, since a routine that ends without waiting is freed there and its
    // generation moves on. A handle {0, 1} then meets generation 2 in slot 0 and reads as not
    // running.
    const RoutineHandle handle{id, slot.generation};
    Resume(slot);  // runs up to its first co_await
    return handle;
}

void RoutineScheduler::Resume(detail::RoutineSlot& slot) {
    slot.running = true;
    try {
        slot.current.resume();
    } catch (...) {
        // Cleared before Free, which would otherwise take the routine for one stopping itself and
        // only set stopRequested.
        slot.running = false;
        Free(slot);
        throw;
    }
    slot.running = false;
    // Covers a routine that ended, one stopped while it ran, and one whose wait was refused.
    if (slot.finished || slot.stopRequested) Free(slot);
}

void RoutineScheduler::Free(detail::RoutineSlot& slot) {
    if (!slot.inUse) return;
    if (slot.running) {  // it stops itself: end it once it suspends
        slot.stopRequested = true;
        return;
    }
    // Unlink from the owner first: destroying the frame runs user destructors.
    Behaviour& owner = *slot.owner;
    const std::uint32_t id = slot.id;
    auto& list = owner.routineSlots_;
    const std::uint32_t at = slot.indexInOwner;
    if (at < list.size() && list[at] == id) {
        // Removes by swapping in the last entry, whose stored index must follow. From {4, 7, 9},
        // removing 7 at index 1 gives {4, 9}, and slot 9 now records index 1.
        list[at] = list.back();
        slots_[list[at]].indexInOwner = at;
        list.pop_back();
    }
    slot.inUse = false;
    // Outdates the handles and timers of this use. Zero is skipped on wrap-around because it means
    // "no routine" in a handle.
    if (++slot.generation == 0) slot.generation = 1;
    slot.owner = nullptr;
    slot.current = nullptr;
    --running_;
    freeSlots_.push_back(id);
    // The frame moves to a local so that it dies last, when the slot is already consistent and
    // reusable: a destructor in it may start another routine.
    Routine ending = std::move(slot.routine);
    // `ending` destroys the coroutine frames here.
}

void RoutineScheduler::Stop(Behaviour& owner, RoutineHandle handle) {
    if (!handle || handle.slot >= slots_.size()) return;
    detail::RoutineSlot& slot = slots_[handle.slot];
    // An outdated handle, or one for another behaviour's routine, is ignored.
    if (!slot.inUse || slot.generation != handle.generation || slot.owner != &owner) return;
    Free(slot);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Free() edits the owner's list; a self-stopping routine stays in it.
    std::size_t guard = owner.routineSlots_.size() + 1;
    std::size_t i = 0;
    // After Free the index stays, because another entry may have been swapped into its place. The
    // guard bounds the loop even if destructors start new routines: with 3 entries at first, it
    // makes at most 4 passes.
    while (i < owner.routineSlots_.size() && guard-- > 0) {
        detail::RoutineSlot& slot = slots_[owner.routineSlots_[i]];
        if (slot.running) {
            slot.stopRequested = true;
            ++i;
        } else {
            Free(slot);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.slot >= slots_.size()) return false;
    const detail::RoutineSlot& slot = slots_[handle.slot];
    return slot.inUse && slot.generation == handle.generation && !slot.stopRequested;
}

void RoutineScheduler::Push(double due, std::int64_t notBeforeFrame, std::uint32_t id, std::uint32_t generation,
                            Kind kind) {
    PushAt(due, nextSeq_++, notBeforeFrame, id, generation, kind);
}

void RoutineScheduler::PushAt(double due, std::uint64_t seq, std::int64_t notBeforeFrame, std::uint32_t id,
                              std::uint32_t generation, Kind kind) {
    heap_.push_back(Timer{due, seq, notBeforeFrame, id, generation, kind});
    std::push_heap(heap_.begin(), heap_.end(), TimerLater{});
}

// With nextSeq_ at 10 and a count of 3, this returns 10, the caller owns places 10 to 12, and the
// next ordinary wait gets 13.
std::uint64_t RoutineScheduler::ReserveOrder(std::uint64_t count) {
    const std::uint64_t first = nextSeq_;
    nextSeq_ += count;
    return first;
}

// A NaN due time sorts nowhere: at the front of the heap it is never "due"
// and holds back every timer behind it. Infinities never fall due either.
// Such a wait ends its routine instead (at this suspension point).
void RoutineScheduler::ScheduleWait(detail::RoutineSlot& slot, double seconds) {
    if (!std::isfinite(seconds)) {
        LogLine("A timed routine asked to wait " + std::to_string(seconds) + " seconds; it is ended");
        // The coroutine is still inside its co_await here, so it is only marked; Resume frees it
        // once control returns.
        slot.stopRequested = true;
        return;
    }
    Push(time_.time() + std::max(seconds, 0.0), 0, slot.id, slot.generation, Kind::Routine);
}

// A place not yet reserved would sort before waits that began earlier, or
// (past the reserved ones) fall due in the phase it was asked in.
void RoutineScheduler::ScheduleAt(detail::RoutineSlot& slot, double due, std::uint64_t place) {
    if (!std::isfinite(due) || place >= nextSeq_) {
        LogLine("A timed routine asked to wait until " + std::to_string(due) + " at place " + std::to_string(place) +
                ", which is not a finite time or a reserved place; it is ended");
        slot.stopRequested = true;
        return;
    }
    // Keeps the reserved number instead of drawing a new one, so a place taken before RunDue began
    // is below its limit and can still resume in that pass.
    PushAt(due, place, 0, slot.id, slot.generation, Kind::Routine);
}

void RoutineScheduler::ScheduleNextFrame(detail::RoutineSlot& slot) {
    // The due time always counts as reached, so the frame number alone decides: asked in frame 7,
    // it resumes in frame 8 at the earliest.
    Push(kNextFrame, time_.frameCount() + 1, slot.id, slot.generation, Kind::Routine);
}

void RoutineScheduler::Invoke(Behaviour& owner, detail::InvokeThunk thunk, const detail::MethodKey& key, double delay) {
    if (!std::isfinite(delay)) {
        LogLine("A delayed call asked for a delay of " + std::to_string(delay) + " seconds; it is dropped");
        return;
    }
    std::uint32_t id;
    if (!freeInvokes_.empty()) {
        id = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(invokes_.size());
        invokes_.emplace_back();
    }
    InvokeRecord& rec = invokes_[id];
    rec.owner = &owner;
    rec.thunk = thunk;
    rec.key = key;
    rec.inUse = true;
    ++owner.invokeCount_;
    ++invokeCount_;
    Push(time_.time() + std::max(delay, 0.0), 0, id, rec.generation, Kind::Invoke);
}

void RoutineScheduler::FreeInvoke(std::uint32_t id) {
    InvokeRecord& rec = invokes_[id];
    if (!rec.inUse) return;
    --rec.owner->invokeCount_;
    --invokeCount_;
    rec.inUse = false;
    rec.owner = nullptr;
    if (++rec.generation == 0) rec.generation = 1;
    freeInvokes_.push_back(id);
}

// A null key matches all of the owner's calls.
void RoutineScheduler::CancelInvokes(Behaviour& owner, const detail::MethodKey* key) {
    if (owner.invokeCount_ == 0) return;
    for (std::uint32_t id = 0; id < invokes_.size(); ++id) {
        const InvokeRecord& rec = invokes_[id];
        if (rec.inUse && rec.owner == &owner && (!key || rec.key == *key)) FreeInvoke(id);
    }
}

bool RoutineScheduler::IsInvoking(const Behaviour& owner, const detail::MethodKey* key) const {
    if (owner.invokeCount_ == 0) return false;
    for (const InvokeRecord& rec : invokes_) {
        if (rec.inUse && rec.owner == &owner && (!key || rec.key == *key)) return true;
    }
    return false;
}

void RoutineScheduler::RunDue() {
    // Waits that begin during this pass belong to a later frame.
    const std::uint64_t seqLimit = nextSeq_;
    const double now = time_.time() + kDueSlack;
    const std::int64_t frame = time_.frameCount();
    deferred_.clear();
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), TimerLater{});
        const Timer t = heap_.back();
        heap_.pop_back();
        // Without the sequence limit, a routine looping on Wait(0) would fall due again at once
        // and the pass would not end.
        if (t.seq >= seqLimit || t.notBeforeFrame > frame) {
            deferred_.push_back(t);
            continue;
        }
        if (t.kind == Kind::Routine) {
            detail::RoutineSlot& slot = slots_[t.id];
            if (!slot.inUse || slot.generation != t.generation || slot.stopRequested) continue;
            Resume(slot);
        } else {
            InvokeRecord& rec = invokes_[t.id];
            if (!rec.inUse || rec.generation != t.generation) continue;
            Behaviour& owner = *rec.owner;
            // Copied out because FreeInvoke clears the owner, and the call may add records and
            // move the vector's storage.
            const detail::InvokeThunk thunk = rec.thunk;
            const detail::MethodKey key = rec.key;
            FreeInvoke(t.id);  // before the call: the method may schedule itself again
            thunk(owner, key);
        }
    }
    // Put back only after the loop, which would otherwise pop the same timers again.
    for (const Timer& t : deferred_) {
        heap_.push_back(t);
        std::push_heap(heap_.begin(), heap_.end(), TimerLater{});
    }
}

void RoutineScheduler::DropAll(Behaviour& owner) {
    StopAll(owner);
    CancelInvokes(owner, nullptr);
}

}  // namespace ac
