#pragma once

// GameObject: a named scene object with a transform, an active flag, a parent,
// children and behaviours. Objects are made by a Scene (Scene::CreateObject)
// or by cloning (Instantiate) and belong to their scene; keep Ref<GameObject>
// (ref.h) to hold on to one. Raw pointers and references handed out here are
// for immediate use and stay valid until the object's scene unloads.
//
// Destroy(obj) takes effect at the end of the frame: until then the object
// is fully there; then its behaviours get OnDisable/OnDestroy, it leaves its
// parent, and every Ref to it tests absent while its fields stay readable
// until its scene unloads.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace ac {

class Scene;

namespace detail {
// Behaviours of every loaded scene in creation order (destroyed ones may
// still be listed until the end of the frame).
const std::vector<Behaviour*>& AllBehaviours();
}  // namespace detail

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Deactivating also ends the routines of the behaviours that stop being
    // active (delayed calls go on).
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Live children in sibling order.
    std::span<GameObject* const> children() const { return children_; }
    // Re-parents (nullptr: a root of its scene). worldPositionStays keeps the
    // world position, rotation and scale; otherwise the local values are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    // A direct child by name, or a path of names "Panel/Button"; nullptr if none.
    GameObject* FindChild(std::string_view path) const;

    Scene& scene() const { return *scene_; }
    // False once its destruction took effect.
    bool alive() const { return !destroyed_; }

    template <class T, class... Args>
    Ref<T> AddBehaviour(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "AddBehaviour takes a behaviour class");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return Ref<T>(raw);
    }

    // The first live behaviour of class T (or derived) on this object.
    template <class T>
    Ref<T> GetBehaviour() const {
        for (const auto& b : behaviours_) {
            if (b->destroyed_) continue;
            if (auto* t = BehaviourAs<T>(b.get())) return Ref<T>(t);
        }
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetBehaviours() const {
        std::vector<Ref<T>> out;
        for (const auto& b : behaviours_) {
            if (b->destroyed_) continue;
            if (auto* t = BehaviourAs<T>(b.get())) out.emplace_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth first; inactive objects
    // are skipped unless includeInactive.
    template <class T>
    Ref<T> GetBehaviourInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return {};
        if (auto r = GetBehaviour<T>()) return r;
        for (GameObject* c : children_) {
            if (auto r = c->GetBehaviourInChildren<T>(includeInactive)) return r;
        }
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetBehavioursInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    Ref<T> GetBehaviourInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (auto r = o->GetBehaviour<T>()) return r;
        }
        return {};
    }
    // Live behaviours attached to this object, in the order they were added.
    std::vector<Behaviour*> behaviours() const;

private:
    friend class Scene;
    friend class Engine;
    friend class Behaviour;
    friend class Transform;
    friend detail::Lifeline* detail::LifelineOf(const GameObject*);
    friend Ref<GameObject> Instantiate(const GameObject&, GameObject*);
    friend void KeepAcrossLoads(GameObject&);

    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Behaviour> behaviour);
    void RefreshActiveInHierarchy(std::vector<GameObject*>& changed);
    void DetachFromParent();
    template <class T>
    void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& b : behaviours_) {
            if (b->destroyed_) continue;
            if (auto* t = BehaviourAs<T>(b.get())) out.emplace_back(t);
        }
        for (GameObject* c : children_) c->CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    Transform transform_;
    detail::Lifeline* lifeline_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool detachPending_ = false;  // destroyed; leaves its siblings in the end-of-frame sweep
    bool destroyed_ = false;
    bool freeing_ = false;  // destroyed and unreferenced, with its whole subtree: freed in this sweep
};

// Clones `original` with its children and behaviours (field values copied,
// Refs inside the subtree remapped to the clone) as a child of `parent`
// (nullptr: a root of the current scene). Local transform values are kept; the
// clone is named "<name>(Clone)". Its behaviours get OnCreate/OnEnable at once
// when active; OnStart in the next frame's start pass.
Ref<GameObject> Instantiate(const GameObject& original, GameObject* parent = nullptr);
// Clones the behaviour's object and returns the matching behaviour of the clone.
template <class T>
requires std::is_base_of_v<Behaviour, T> Ref<T> Instantiate(const T& original, GameObject* parent = nullptr) {
    const GameObject& src = original.gameObject();
    Ref<GameObject> clone = Instantiate(src, parent);
    const auto all = src.behaviours();
    const auto copies = clone->behaviours();
    for (std::size_t i = 0; i < all.size() && i < copies.size(); ++i) {
        if (all[i] == &original) return Ref<T>(static_cast<T*>(copies[i]));
    }
    return {};
}

// Queue destruction for the end of the frame. Absent refs are ignored.
void Destroy(GameObject& object);
void Destroy(Behaviour& behaviour);
template <class T>
void Destroy(const Ref<T>& ref) {
    if (ref) Destroy(*ref.get());
}

// Moves the object's root (with everything under it) to the engine's
// persistent scene, which survives every scene load.
void KeepAcrossLoads(GameObject& object);

// The first live behaviour of class T among the loaded scenes, in creation
// order; objects inactive in the hierarchy are skipped unless includeInactive.
template <class T>
Ref<T> FindBehaviour(bool includeInactive = false) {
    for (Behaviour* b : detail::AllBehaviours()) {
        if (b->destroyed() || !(includeInactive || b->gameObject().activeInHierarchy())) continue;
        if (auto* t = BehaviourAs<T>(b)) return Ref<T>(t);
    }
    return {};
}
template <class T>
std::vector<Ref<T>> FindBehaviours(bool includeInactive = false) {
    std::vector<Ref<T>> out;
    for (Behaviour* b : detail::AllBehaviours()) {
        if (b->destroyed() || !(includeInactive || b->gameObject().activeInHierarchy())) continue;
        if (auto* t = BehaviourAs<T>(b)) out.emplace_back(t);
    }
    return out;
}
// The first live object with this name active in the hierarchy, among the
// loaded scenes.
Ref<GameObject> FindObject(std::string_view name);

}  // namespace ac
