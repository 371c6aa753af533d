#pragma once

// Ref<T>: a checked reference to a GameObject or a behaviour.
//
// Every object and behaviour owns a small shared lifeline record. A Ref holds
// the lifeline, never the object, so it can't dangle:
//   - `if (ref)` is true while the target lives; it turns false when the
//     target's destruction takes effect (end of the frame that called Destroy)
//     or when its scene unloads;
//   - `get()`, `->` and `*` still reach a destroyed target (its fields stay
//     readable) until its scene unloads; after that `get()` is nullptr;
//   - `ref == nullptr` means "absent" (not alive), like `!ref`.
// Refs may name incomplete types in headers; get() needs the complete type.
// Refs are main-thread values (the count is not atomic).
//
// Cloning: while Instantiate copies a template's behaviours, a Ref copied
// into the clone that points inside the cloned subtree is redirected to the
// matching clone. This covers Ref fields, containers of Refs, and Refs
// captured by value in std::function callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace ac {

class GameObject;
class Behaviour;

namespace detail {

struct Lifeline {
    void* target = nullptr;  // GameObject* or Behaviour*; null once its scene unloaded
    std::uint32_t refs = 0;  // Refs plus the owner's own hold
    bool alive = true;       // until destruction takes effect
};

inline void Retain(Lifeline* l) {
    if (l) ++l->refs;
}
inline void Release(Lifeline* l) {
    if (l && --l->refs == 0) delete l;
}

Lifeline* LifelineOf(const GameObject* object);
Lifeline* LifelineOf(const Behaviour* behaviour);

// Set while Instantiate copies behaviours (see object.cpp).
inline thread_local bool tCloning = false;
Lifeline* RemapForClone(Lifeline* l);

template <class T>
T* TargetOf(Lifeline* l) {
    if (!l || !l->target) return nullptr;
    if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>) {
        return static_cast<T*>(l->target);
    } else {
        return static_cast<T*>(static_cast<Behaviour*>(l->target));
    }
}

}  // namespace detail

template <class T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit on purpose
    // Any engine-owned object or behaviour (e.g. `Ref<Foo> me = this;`).
    Ref(const T* target) : life_(target ? detail::LifelineOf(target) : nullptr) { detail::Retain(life_); }  // NOLINT
    Ref(const T& target) : Ref(&target) {}                                                                  // NOLINT

    Ref(const Ref& o) : life_(CopyOf(o.life_)) { detail::Retain(life_); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
        : life_(CopyOf(o.lifeline())) {  // NOLINT: implicit upcast
        detail::Retain(life_);
    }
    Ref(Ref&& o) noexcept : life_(o.life_) { o.life_ = nullptr; }
    Ref& operator=(const Ref& o) {
        detail::Retain(o.life_);
        detail::Release(life_);
        life_ = o.life_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::Release(life_);
            life_ = o.life_;
            o.life_ = nullptr;
        }
        return *this;
    }
    ~Ref() { detail::Release(life_); }

    // True while the target lives (not destroyed, scene loaded).
    explicit operator bool() const { return life_ && life_->alive; }
    bool alive() const { return life_ && life_->alive; }
    // The target, also after its destruction until its scene unloads.
    T* get() const { return detail::TargetOf<T>(life_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void Reset() { *this = Ref(); }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return life_ == o.lifeline();
    }
    bool operator==(std::nullptr_t) const { return !alive(); }

    detail::Lifeline* lifeline() const { return life_; }
    static Ref FromLifeline(detail::Lifeline* l) {
        Ref r;
        r.life_ = l;
        detail::Retain(l);
        return r;
    }

private:
    static detail::Lifeline* CopyOf(detail::Lifeline* l) {
        return (detail::tCloning && l) ? detail::RemapForClone(l) : l;
    }

    detail::Lifeline* life_ = nullptr;
};

// Checked downcast: empty when the target is not a U (or gone).
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    T* p = r.get();
    if (!p || !dynamic_cast<U*>(p)) return {};
    return Ref<U>::FromLifeline(r.lifeline());
}

}  // namespace ac

template <class T>
struct std::hash<ac::Ref<T>> {
    std::size_t operator()(const ac::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.lifeline()); }
};
