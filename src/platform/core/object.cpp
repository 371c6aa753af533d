/*
 * Keeps the tree of game objects consistent: ownership by scene, parent links, active state and
 * copies. Changes to activation or parentage first settle the flags of the whole subtree, then run
 * the behaviours' lifecycle through the World, so hooks see a finished hierarchy. Instantiate
 * copies a subtree in stages and shares a thread-local map with RemapForClone, which redirects
 * references while behaviours are being copied. A scene's object list owns its objects, while the
 * root and child lists hold plain pointers, so a move between scenes must update both kinds and
 * each object's scene pointer.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/world.h"
#include "platform/core/scene.h"

namespace ac {

namespace {
// Source lifeline -> clone lifeline, while Instantiate copies behaviours.
thread_local const std::unordered_map<detail::Lifeline*, detail::Lifeline*>* tCloneMap = nullptr;
}  // namespace

detail::Lifeline* detail::LifelineOf(const GameObject* object) { return object->lifeline_; }

// Outside a clone, or for a target that is not part of the copied subtree, the lifeline comes back
// unchanged, so a copied reference to an outside object still points at that same object.
detail::Lifeline* detail::RemapForClone(Lifeline* l) {
    if (!tCloneMap) return l;
    auto it = tCloneMap->find(l);
    return it == tCloneMap->end() ? l : it->second;
}

const std::vector<Behaviour*>& detail::AllBehaviours() { return World::Current().behaviours(); }

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), lifeline_(new detail::Lifeline{this, 1, true}) {}

// Behaviours go first, while the object's other members and its lifeline are still intact. The
// lifeline is marked dead before it is released because references may outlive the object and
// still read it.
GameObject::~GameObject() {
    behaviours_.clear();
    lifeline_->alive = false;
    lifeline_->target = nullptr;
    detail::Release(lifeline_);
}

// The object link and list entry are set before RunCreate, so a creation hook can already use its
// object. The reference `b` survives the move because only the owning pointer moves. A behaviour
// added to a destroyed object is destroyed at once instead of created.
void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour& b = *behaviour;
    b.object_ = this;
    behaviours_.push_back(std::move(behaviour));
    World& world = scene_->world();
    world.RegisterBehaviour(b);
    if (destroyed_) {
        world.DestroyNow(b);
    } else {
        world.RunCreate(b);
    }
}

// Returns a snapshot, so a caller can run hooks that add behaviours to the object without
// invalidating its loop.
std::vector<Behaviour*> GameObject::behaviours() const {
    std::vector<Behaviour*> out;
    out.reserve(behaviours_.size());
    for (const auto& b : behaviours_) {
        if (!b->destroyed_) out.push_back(b.get());
    }
    return out;
}

// A parent's flag is settled before its children read it. Activating a parent whose two children
// have activeSelf true and false appends the parent and the first child; the second stays inactive
// and is not reported.
void GameObject::RefreshActiveInHierarchy(std::vector<GameObject*>& changed) {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    }
    for (GameObject* c : children_) c->RefreshActiveInHierarchy(changed);
}

namespace {
void ApplyActivation(World& world, const std::vector<GameObject*>& changed) {
    for (GameObject* o : changed) {
        for (Behaviour* b : o->behaviours()) {
            // Read again for each behaviour, since a hook run earlier in this loop may have
            // switched the object.
            if (o->activeInHierarchy()) {
                world.RunCreate(*b);
            } else {
                world.RefreshEnabled(*b);
                b->StopAllRoutines();
            }
        }
    }
}
}  // namespace

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A destroyed object only records the flag; no hooks run.
    if (destroyed_) return;
    std::vector<GameObject*> changed;
    RefreshActiveInHierarchy(changed);
    ApplyActivation(scene_->world(), changed);
}

// Leaves the object in neither a child list nor the root list; the caller must insert it into one
// afterwards.
void GameObject::DetachFromParent() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(siblings, this);
    parent_ = nullptr;
}

namespace {
// The root counts as part of its own subtree, which also stops an object from becoming its own
// parent.
bool IsInSubtree(const GameObject* candidate, const GameObject* root) {
    for (const GameObject* o = candidate; o; o = o->parent()) {
        if (o == root) return true;
    }
    return false;
}

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* c : root.children()) CollectSubtree(*c, out);
}
}  // namespace

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (destroyed_ || parent == parent_) return;
    if (parent && (parent->destroyed_ || IsInSubtree(parent, this))) return;  // no cycles
    // World values depend on the parent chain, so they are read before the link is cut.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();
    DetachFromParent();
    Scene& target = parent ? *parent->scene_ : *scene_;
    if (&target != scene_) {
        // Ownership follows the parent's scene.
        std::vector<GameObject*> moving;
        CollectSubtree(*this, moving);
        Scene& from = *scene_;
        for (GameObject* o : moving) {
            auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                                   [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
            if (it == from.objects_.end()) continue;
            // The pointer is moved out before its slot is erased; erasing first would delete the
            // object.
            target.objects_.push_back(std::move(*it));
            from.objects_.erase(it);
            o->scene_ = &target;
        }
    }
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        const Vec3 parentScale = parent ? parent->transform_.lossyScale() : Vec3::one();
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. On an axis
        // where the parent's scale is practically zero, the world value is used as it is, avoiding
        // a division by zero.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        transform_.SetLocalScale(
            {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
    }
    std::vector<GameObject*> changed;
    RefreshActiveInHierarchy(changed);
    ApplyActivation(scene_->world(), changed);
}

int GameObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped to the size after removal: among three siblings, index 5 becomes 2, the last place,
    // and a negative index becomes 0.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

// Each path part is matched against direct children only, and the first match is final: for "a/b",
// if the first "a" has no "b", a second "a" is not tried. Inactive children are found too. An
// empty path gives nullptr.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

// --- cloning ---

namespace {
// Entry i of `behaviourLifelines` belongs to entry i of `behaviours`; `map` covers both objects
// and behaviours.
struct ClonePlan {
    std::unordered_map<detail::Lifeline*, detail::Lifeline*> map;
    std::vector<std::pair<const Behaviour*, GameObject*>> behaviours;  // source, clone's object
    std::vector<detail::Lifeline*> behaviourLifelines;                 // made ahead, one per behaviour
};
}  // namespace

Ref<GameObject> Instantiate(const GameObject& original, GameObject* parent) {
    World& world = original.scene_->world();
    // Without a parent, the clone goes to the current scene, even if the original lives in
    // another.
    Scene& scene = parent ? *parent->scene_ : world.scenes().current();
    ClonePlan plan;

    // 1. The objects, so Refs to any of them can be remapped.
    struct Step {
        static GameObject& Clone(const GameObject& src, GameObject* dstParent, Scene& scene, ClonePlan& plan,
                                 bool root) {
            GameObject& dst = scene.Adopt(
                std::unique_ptr<GameObject>(new GameObject(scene, root ? src.name_ + "(Clone)" : src.name_)),
                dstParent);
            dst.transform_.localPosition_ = src.transform_.localPosition_;
            dst.transform_.localEuler_ = src.transform_.localEuler_;
            dst.transform_.localRotation_ = src.transform_.localRotation_;
            dst.transform_.localScale_ = src.transform_.localScale_;
            dst.activeSelf_ = src.activeSelf_;
            // Set directly, with no change list, because the clone has no behaviours to notify
            // yet; step 4 runs their creation.
            dst.activeInHierarchy_ = src.activeSelf_ && (!dstParent || dstParent->activeInHierarchy_);
            plan.map[src.lifeline_] = dst.lifeline_;
            for (const auto& b : src.behaviours_) {
                if (b->destroyed_) continue;
                plan.behaviours.emplace_back(b.get(), &dst);
            }
            for (const GameObject* c : src.children_) Clone(*c, &dst, scene, plan, false);
            return dst;
        }
    };
    GameObject& root = Step::Clone(original, parent, scene, plan, true);

    // 2. Lifelines for the behaviours-to-be.
    for (const auto& [src, dst] : plan.behaviours) {
        // Made before any copying so that a behaviour can refer to one copied after it; the target
        // is still null here.
        auto* l = new detail::Lifeline{nullptr, 1, true};
        plan.behaviourLifelines.push_back(l);
        plan.map[detail::LifelineOf(src)] = l;
    }

    // 3. Copy the behaviours with the remap active.
    std::vector<Behaviour*> made;
    made.reserve(plan.behaviours.size());
    tCloneMap = &plan.map;
    detail::tCloning = true;
    for (std::size_t i = 0; i < plan.behaviours.size(); ++i) {
        const auto& [src, dst] = plan.behaviours[i];
        Behaviour::tAdoptLifeline = plan.behaviourLifelines[i];
        std::unique_ptr<Behaviour> copy;
        try {
            copy = src->CloneBehaviour();
        } catch (...) {
            // The map lives on this call's stack, so the thread-local pointers must be reset
            // before the exception leaves, or later copies would use a dead map.
            detail::tCloning = false;
            tCloneMap = nullptr;
            Behaviour::tAdoptLifeline = nullptr;
            throw;
        }
        copy->object_ = dst;
        made.push_back(copy.get());
        dst->behaviours_.push_back(std::move(copy));
    }
    detail::tCloning = false;
    tCloneMap = nullptr;
    Behaviour::tAdoptLifeline = nullptr;

    // 4. Lifecycle, in creation order, once the whole clone exists.
    for (Behaviour* b : made) world.RegisterBehaviour(*b);
    for (Behaviour* b : made) {
        // A creation hook run earlier in this loop may already have destroyed this behaviour.
        if (!b->destroyed_) world.RunCreate(*b);
    }
    return Ref<GameObject>(&root);
}

// --- destruction, persistence, finding ---

void Destroy(GameObject& object) { object.scene().world().QueueDestroy(object); }

void Destroy(Behaviour& behaviour) { behaviour.gameObject().scene().world().QueueDestroy(behaviour); }

// Moves the entire tree that contains the object, starting at its topmost parent. Parent links and
// active flags stay as they are, so no lifecycle hooks are run here.
void KeepAcrossLoads(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    Scene& from = root->scene();
    Scene& to = from.world().scenes().persistent();
    if (&from == &to) return;
    std::vector<GameObject*> moving;
    CollectSubtree(*root, moving);
    std::erase(from.roots_, root);
    // Keep creation order in both scenes.
    std::vector<std::unique_ptr<GameObject>> kept;
    kept.reserve(from.objects_.size());
    for (auto& p : from.objects_) {
        if (std::find(moving.begin(), moving.end(), p.get()) != moving.end()) {
            p->scene_ = &to;
            to.objects_.push_back(std::move(p));
        } else {
            kept.push_back(std::move(p));
        }
    }
    // Replaces a list whose moved entries are now null.
    from.objects_ = std::move(kept);
    to.roots_.push_back(root);
}

// Searches the current scene before the persistent one, each parent ahead of its children, and
// returns the first active match or an empty Ref.
Ref<GameObject> FindObject(std::string_view name) {
    SceneManager& scenes = World::Current().scenes();
    for (Scene* scene : {&scenes.current(), &scenes.persistent()}) {
        std::vector<GameObject*> all;
        for (GameObject* r : scene->rootObjects()) CollectSubtree(*r, all);
        for (GameObject* o : all) {
            if (o->name() == name && o->activeInHierarchy()) return Ref<GameObject>(o);
        }
    }
    return {};
}

}  // namespace ac
