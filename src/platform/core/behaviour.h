#pragma once

// Behaviour: the base of every component attached to a GameObject.
//
//   class Spinner : public BehaviourOf<Spinner> {
//    public:
//     float Speed = 90.0f;           // public fields: set by the scene builder
//    protected:
//     void OnUpdate() override { ... }
//   };
//   Ref<Spinner> s = object.AddBehaviour<Spinner>();
//
// Classes derive through BehaviourOf<Self>, which supplies cloning by copy
// construction: a behaviour must be copyable, and a copy carries the field
// values (Refs into the cloned subtree are remapped, see ref.h). Engine state
// (routines, delayed calls, lifecycle flags) is never copied.
//
// Lifecycle (engine.h has the frame order):
//   OnCreate   once, when the behaviour first is on an object active in the
//              hierarchy; for objects made by a scene builder, after the
//              builder returned (so fields set by the builder are visible)
//   OnEnable   whenever it becomes enabled and active in the hierarchy
//   OnStart    once, in the start pass of the first frame it is enabled and
//              active, before its first OnFixedUpdate/OnUpdate
//   OnFixedUpdate, OnUpdate, OnLateUpdate   while enabled and active
//   OnDisable  whenever it stops being enabled and active (also before OnDestroy)
//   OnDestroy  when its destruction takes effect (end of frame) or its scene
//              unloads; only if OnCreate ran
// A disabled behaviour gets no frame or fixed-step calls; its methods still
// work. Don't call the empty base hooks (ac::Behaviour::OnUpdate etc.) from
// an override: the engine uses them to learn which hooks a class has.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace ac {

class GameObject;
class Transform;
class Engine;

// One entry of a class's table of methods that may be invoked by name.
struct NamedMethod {
    std::string_view name;
    detail::InvokeThunk thunk = nullptr;
    detail::MethodKey key;
};

// A class's named methods: the class name (for log lines) and the table.
struct NamedMethods {
    std::string_view className;
    std::span<const NamedMethod> methods;
    const NamedMethod* Find(std::string_view name) const;
};

// A table entry for `method` of T:  Named("_storymode", &MainMenuManager::_storymode)
template <class T>
NamedMethod Named(std::string_view name, void (T::*method)()) {
    return NamedMethod{
        name,
        [](Behaviour& self, const detail::MethodKey& key) { (static_cast<T&>(self).*(key.As<void (T::*)()>()))(); },
        detail::MethodKey::Of(method)};
}

class Behaviour {
public:
    virtual ~Behaviour();
    Behaviour& operator=(const Behaviour&) = delete;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, not destroyed.
    bool isActiveAndEnabled() const;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;  // the object's name

    // True once its destruction took effect (or its scene unloaded).
    bool destroyed() const { return destroyed_; }

    // --- timed routines (routine.h) ---
    // On an object that is not active in the hierarchy the routine is not
    // started (logged) and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // --- delayed calls: one of this behaviour's own methods, once, after
    // `delaySeconds` of scaled game time (resumed with the routines). Dropped
    // when the behaviour is destroyed; they keep running while it is disabled
    // or its object inactive.
    template <class T>
    void Invoke(void (T::*method)(), float delaySeconds);
    template <class T>
    void CancelInvoke(void (T::*method)());
    template <class T>
    bool IsInvoking(void (T::*method)()) const;
    void CancelInvoke();
    bool IsInvoking() const;

    // The same by method name, looked up in the class's table (namedMethods):
    //
    //   NamedMethods namedMethods() const override {
    //     static const NamedMethod kTable[] = {Named("startgame", &HomeSceneManager::startgame)};
    //     return {"HomeSceneManager", kTable};
    //   }
    //   Invoke("startgame", 1.0f);
    //
    // A name that is not in the table is logged and nothing is scheduled. The
    // calls are the same as those made by method pointer, so either form
    // cancels the other's.
    void Invoke(std::string_view methodName, float delaySeconds);
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking(std::string_view methodName) const;

    // The copy used by Instantiate.
    virtual std::unique_ptr<Behaviour> CloneBehaviour() const = 0;

    // Creation order across the engine (the order of every phase).
    std::uint64_t creationOrder() const { return order_; }

protected:
    Behaviour();
    Behaviour(const Behaviour& other);

    virtual void OnCreate();
    virtual void OnEnable();
    virtual void OnStart();
    virtual void OnFixedUpdate();
    virtual void OnUpdate();
    virtual void OnLateUpdate();
    virtual void OnDisable();
    virtual void OnDestroy();

    // The methods of the class that Invoke may name; none by default. Keep the
    // table in a function-local static so it is built once.
    virtual NamedMethods namedMethods() const { return {}; }

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    friend detail::Lifeline* detail::LifelineOf(const Behaviour*);
    friend Ref<GameObject> Instantiate(const GameObject&, GameObject*);

    // Set by Instantiate: the lifeline the next copy-constructed behaviour takes.
    static thread_local detail::Lifeline* tAdoptLifeline;

    enum Hook : std::uint8_t { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4 };

    void ScheduleInvoke(detail::InvokeThunk thunk, const detail::MethodKey& key, float delay);
    void CancelInvokeKey(const detail::MethodKey* key);
    bool IsInvokingKey(const detail::MethodKey* key) const;
    const NamedMethod* FindNamed(std::string_view methodName, const char* what) const;

    GameObject* object_ = nullptr;
    detail::Lifeline* lifeline_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool created_ = false;         // OnCreate ran
    bool started_ = false;         // OnStart ran
    bool enableNotified_ = false;  // OnEnable ran more recently than OnDisable
    bool destroyQueued_ = false;
    bool destroyed_ = false;
    std::uint8_t hooks_ = kHookFixedUpdate | kHookUpdate | kHookLateUpdate;
    std::vector<std::uint32_t> routineSlots_;  // RoutineScheduler slots it owns
    std::uint32_t invokeCount_ = 0;
};

// `b` as a T (or a class derived from it), or nullptr. A final T is told by
// its exact type alone: a failed dynamic_cast walks the whole class
// hierarchy of `b`, comparing names, and the engine asks this of every
// behaviour of every object many times a frame.
template <class T>
T* BehaviourAs(Behaviour* b) {
    if constexpr (std::is_final_v<T>) {
        return typeid(*b) == typeid(T) ? static_cast<T*>(b) : nullptr;
    } else {
        return dynamic_cast<T*>(b);
    }
}

// Base: an abstract behaviour that Self implements (an interface a lower
// layer declares, so it can call up without knowing Self).
template <class Self, class Base = Behaviour>
class BehaviourOf : public Base {
    static_assert(std::is_base_of_v<Behaviour, Base>, "a behaviour derives from Behaviour");

public:
    std::unique_ptr<Behaviour> CloneBehaviour() const override {
        static_assert(std::is_copy_constructible_v<Self>, "behaviours are cloned by copy construction");
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }

protected:
    BehaviourOf() = default;
    BehaviourOf(const BehaviourOf&) = default;
};

template <class T>
void Behaviour::Invoke(void (T::*method)(), float delaySeconds) {
    static_assert(std::is_base_of_v<Behaviour, T>, "Invoke calls a behaviour's own method");
    detail::InvokeThunk thunk = [](Behaviour& self, const detail::MethodKey& key) {
        (static_cast<T&>(self).*(key.As<void (T::*)()>()))();
    };
    if (!dynamic_cast<T*>(this)) return;  // not one of this behaviour's methods
    ScheduleInvoke(thunk, detail::MethodKey::Of(method), delaySeconds);
}
template <class T>
void Behaviour::CancelInvoke(void (T::*method)()) {
    const auto key = detail::MethodKey::Of(method);
    CancelInvokeKey(&key);
}
template <class T>
bool Behaviour::IsInvoking(void (T::*method)()) const {
    const auto key = detail::MethodKey::Of(method);
    return IsInvokingKey(&key);
}

}  // namespace ac
