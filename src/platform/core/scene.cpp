/*
 * Builds scene objects and swaps one scene for the next. A load request only fills the single
 * pending_ slot; ApplyPendingLoad later empties it, collects the prepared value and hands it to
 * Switch, which LoadNow reaches directly. A scene owns its objects through objects_, while roots_
 * and the children lists hold plain pointers to them. The running prepare of a replaced request is
 * parked in abandoned_, because destroying the last handle to a std::async future blocks until its
 * task ends.
 */
#include "platform/core/scene.h"

#include <chrono>
#include <exception>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/files/log.h"

namespace ac {

// --- Scene ---

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    // The parent's scene wins over the one called, so a child made under a persistent object is
    // owned by the persistent scene and lives as long as its parent.
    Scene& owner = parent ? parent->scene() : *this;
    return owner.Adopt(std::unique_ptr<GameObject>(new GameObject(owner, std::move(name))), parent);
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    // Taken before the move below empties the pointer; the object itself stays where it is when
    // objects_ grows.
    GameObject& o = *object;
    objects_.push_back(std::move(object));
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
        // An object that is active itself still starts inactive under an inactive parent.
        o.activeInHierarchy_ = o.activeSelf_ && parent->activeInHierarchy_;
    } else {
        roots_.push_back(&o);
        o.activeInHierarchy_ = o.activeSelf_;
    }
    return o;
}

// --- SceneManager ---

SceneManager::SceneManager(World& world)
    : world_(world), current_(new Scene(world, "")), persistent_(new Scene(world, "KeepAcrossLoads")) {}

SceneManager::~SceneManager() {
    UnloadAll();
    abandoned_.clear();  // waits for prepares still running
}

void SceneManager::Register(std::string name, SceneBuilder build, ScenePrepare prepare) {
    for (auto& e : entries_) {
        if (e.name == name) {
            // Registering a known name again swaps its functions in place, so names stay unique
            // and keep their order.
            e.build = std::move(build);
            e.prepare = std::move(prepare);
            return;
        }
    }
    entries_.push_back({std::move(name), std::move(build), std::move(prepare)});
}

const SceneManager::Entry* SceneManager::Find(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool SceneManager::IsRegistered(std::string_view name) const { return Find(name) != nullptr; }

std::vector<std::string> SceneManager::registeredNames() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e.name);
    return names;
}

const std::string& SceneManager::currentSceneName() const { return current_->name(); }

void SceneManager::LoadScene(std::string_view name) {
    const Entry* entry = Find(name);
    if (!entry) {
        LogLine("LoadScene: no scene named \"" + std::string(name) + "\"");
        return;
    }
    if (pending_) {
        if (pending_->work) abandoned_.push_back(pending_->work);
        if (pending_->handle) pending_->handle->done_ = true;  // replaced by this one
    }
    // Without a handle, ApplyPendingLoad knows this load is synchronous and runs its prepare
    // inline.
    pending_ = Pending{entry, nullptr, nullptr};
}

std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto handle = std::make_shared<SceneLoad>();
    handle->name_ = std::string(name);
    const Entry* entry = Find(name);
    if (!entry) {
        LogLine("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        handle->done_ = true;
        return handle;
    }
    if (pending_) {
        if (pending_->work) abandoned_.push_back(pending_->work);
        if (pending_->handle) pending_->handle->done_ = true;
    }
    Pending p{entry, handle, nullptr};
    if (entry->prepare) {
        // std::async copies the function, so the worker runs its own copy even if the name is
        // registered again meanwhile.
        p.work = std::make_shared<std::future<std::any>>(std::async(std::launch::async, entry->prepare));
    } else {
        handle->progress_ = 0.9f;
    }
    pending_ = std::move(p);
    return handle;
}

bool SceneManager::LoadNow(std::string_view name) {
    const Entry* entry = Find(name);
    if (!entry) return false;
    if (pending_) {
        if (pending_->work) abandoned_.push_back(pending_->work);
        if (pending_->handle) pending_->handle->done_ = true;
        // Cleared so that the older request cannot replace this scene at the end of the next
        // frame.
        pending_.reset();
    }
    std::any prepared = entry->prepare ? entry->prepare() : std::any();
    Switch(*entry, std::move(prepared));
    return true;
}

bool SceneManager::WaitForPrepare(std::chrono::milliseconds timeout) {
    // A synchronous request, or a scene without a prepare step, has no work and so counts as
    // ready.
    if (!pending_ || !pending_->work) return true;
    return pending_->work->wait_for(timeout) == std::future_status::ready;
}

void SceneManager::ApplyPendingLoad() {
    // Drops only finished futures, whose destruction cannot stall the frame.
    std::erase_if(abandoned_,
                  [](const auto& f) { return f->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    if (!pending_) return;
    std::any prepared;
    if (pending_->work) {
        // A zero wait merely polls: an unfinished prepare leaves pending_ as it is, to be looked
        // at again on the next call.
        if (pending_->work->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        try {
            // get() rethrows what the worker threw; prepared then stays empty and the builder runs
            // with that.
            prepared = pending_->work->get();
        } catch (const std::exception& e) {
            LogLine("Preparing scene \"" + pending_->entry->name + "\" failed: " + e.what());
        } catch (...) {
            // Whatever the worker threw, the scene still loads (unprepared).
            LogLine("Preparing scene \"" + pending_->entry->name + "\" failed");
        }
    } else if (!pending_->handle && pending_->entry->prepare) {
        prepared = pending_->entry->prepare();  // a synchronous load prepares inline
    }
    // Moved out and cleared before the switch, so a load requested by the builder itself lands in
    // an empty slot and is kept for a later call.
    Pending p = std::move(*pending_);
    pending_.reset();
    Switch(*p.entry, std::move(prepared));
    if (p.handle) {
        p.handle->progress_ = 1.0f;
        p.handle->done_ = true;
    }
}

void SceneManager::Switch(const Entry& entry, std::any prepared) {
    world_.UnloadScene(*current_);
    history_.push_back({entry.name, world_.time().realtimeSinceStartup()});
    current_.reset(new Scene(world_, entry.name));
    // Stored before the builder runs, since the builder reads it through Scene::prepared().
    current_->prepared_ = std::move(prepared);
    world_.BeginBuild();
    try {
        entry.build(*current_);
    } catch (...) {
        // Keeps BeginBuild and EndBuild paired when a builder throws; the exception goes on to the
        // caller and the load is not counted in loadsDone_.
        world_.EndBuild();
        throw;
    }
    world_.EndBuild();
    ++loadsDone_;
}

void SceneManager::UnloadAll() {
    if (current_) world_.UnloadScene(*current_);
    if (persistent_) world_.UnloadScene(*persistent_);
    // Fresh empty scenes keep current() and persistent() valid to dereference, and let the
    // destructor call this again after an explicit shutdown.
    current_.reset(new Scene(world_, ""));
    persistent_.reset(new Scene(world_, "KeepAcrossLoads"));
}

}  // namespace ac
