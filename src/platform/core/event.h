#pragma once

// Event<Args...>: a plain multicast callback list, used for class-level
// events (`static inline Event<> Beat;`) and UI callbacks.
//
// Fire calls every subscriber once, in subscription order; firing with none
// does nothing. It is safe for a callback to unsubscribe itself or others, or
// to subscribe, during a fire: an unsubscribed callback is not called again
// (not even later in the same fire), a callback subscribed during a fire is
// first called by the next fire.
//
// A subscription may name an owner (a behaviour or object): once the owner is
// gone the callback is skipped and dropped, so a forgotten Unsubscribe in
// OnDestroy can never call into a destroyed behaviour.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/ref.h"

namespace ac {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    // Copying an event (e.g. with a cloned UI button) copies its subscribers.
    Event(const Event& o) : entries_(o.entries_), next_(o.next_) { AppendPending(o); }
    Event& operator=(const Event& o) {
        if (this != &o) {
            entries_ = o.entries_;
            pending_.clear();
            AppendPending(o);
            next_ = o.next_;
        }
        return *this;
    }

    EventToken Subscribe(Callback fn) { return Add(std::move(fn), nullptr); }
    template <class Owner>
    EventToken Subscribe(const Owner& owner, Callback fn) {
        return Add(std::move(fn), detail::LifelineOf(&owner));
    }

    // Unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        for (auto& e : entries_) {
            if (e.token == token) {
                e.token = 0;
                e.owner = Ref<Behaviour>();
                if (firing_ == 0) {
                    Compact();
                } else {
                    dirty_ = true;  // keep the callback object alive: it may be running
                }
                return;
            }
        }
        std::erase_if(pending_, [token](const Entry& e) { return e.token == token; });
    }

    void Fire(Args... args) {
        ++firing_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (e.token == 0) continue;
            if (e.owner.lifeline() && !e.owner.alive()) {
                e.token = 0;
                dirty_ = true;
                continue;
            }
            e.fn(args...);
        }
        if (--firing_ == 0) {
            if (dirty_) Compact();
            if (!pending_.empty()) {
                for (auto& p : pending_) entries_.push_back(std::move(p));
                pending_.clear();
            }
        }
    }
    void operator()(Args... args) { Fire(args...); }

    void Clear() {
        if (firing_ == 0) {
            entries_.clear();
        } else {
            for (auto& e : entries_) e.token = 0;
            dirty_ = true;
        }
        pending_.clear();
    }
    // Live subscriptions.
    std::size_t size() const {
        std::size_t n = pending_.size();
        for (const auto& e : entries_) n += (e.token != 0 && (!e.owner.lifeline() || e.owner.alive())) ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        EventToken token = 0;
        Callback fn;
        Ref<Behaviour> owner;  // only its lifeline is used (also for GameObject owners)
    };

    EventToken Add(Callback fn, detail::Lifeline* owner) {
        Entry e{next_++, std::move(fn), Ref<Behaviour>::FromLifeline(owner)};
        const EventToken t = e.token;
        // Subscribing during a fire must not move the callback that is running.
        (firing_ ? pending_ : entries_).push_back(std::move(e));
        return t;
    }
    void AppendPending(const Event& o) {
        for (const auto& p : o.pending_) entries_.push_back(p);
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    EventToken next_ = 1;
    int firing_ = 0;
    bool dirty_ = false;
};

}  // namespace ac
