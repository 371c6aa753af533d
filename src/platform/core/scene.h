#pragma once

// Scenes: the engine holds one current scene plus a persistent scene for the
// objects marked KeepAcrossLoads. A scene is made by its builder, a function
// registered by name (scenes/scenes.cpp registers the game's):
//
//   scenes.Register("HomeScene", [](Scene& scene) {
//     GameObject& menu = scene.CreateObject("Menu");
//     auto m = menu.AddBehaviour<HomeSceneManager>();
//     m->StartButton = ...;
//   });
//
// Loading replaces the current scene at the end of the frame (after the
// frame's destructions): every behaviour of the old scene gets
// OnDisable/OnDestroy, its routines and delayed calls are dropped, Refs into
// it test absent and then reach nothing; persistent objects stay. Then the
// builder runs; the new behaviours get OnCreate/OnEnable after the builder
// returns and OnStart in the next frame.
//
// An asynchronous load first runs the scene's optional prepare step on a
// worker thread (decoding clips, reading files: it must not touch objects or
// the engine's main-thread services); the switch happens at the end of the
// first frame after the prepare finished. What the prepare returned is
// available to the builder through Scene::prepared(). A synchronous load runs
// the prepare step inline. The latest load request wins.

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace ac {

class World;

using SceneBuilder = std::function<void(Scene&)>;
using ScenePrepare = std::function<std::any()>;

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    World& world() const { return world_; }
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Live root objects in order.
    std::span<GameObject* const> rootObjects() const { return roots_; }
    // The value the scene's prepare step returned (empty without one).
    std::any& prepared() { return prepared_; }
    // The objects made in this scene that are not freed yet, destroyed ones
    // included, in creation order. Destroyed objects are freed when the scene
    // unloads, or earlier once nothing refers to them (Engine::FreeUnreferenced).
    std::size_t objectCount() const { return objects_.size(); }
    // An image the scene may show some time after its first frame that no
    // sprite, UI image or animator of an active object names (one its code
    // picks later, a template's, a hidden word's): a window decodes it in the
    // background from that frame on, so it is ready before it shows. See
    // ImagesToCome.
    void WillShow(std::string image) { imagesToCome_.push_back(std::move(image)); }
    const std::vector<std::string>& imagesToCome() const { return imagesToCome_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    friend void KeepAcrossLoads(GameObject&);
    friend Ref<GameObject> Instantiate(const GameObject&, GameObject*);

    Scene(World& world, std::string name) : world_(world), name_(std::move(name)) {}
    GameObject& Adopt(std::unique_ptr<GameObject> object, GameObject* parent);

    World& world_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t destroyedObjects_ = 0;  // of objects_
    std::size_t keptDestroyed_ = 0;     // of those, the ones the last freeing pass had to keep
    std::size_t retryGap_ = 1;          // frames from that pass to the next look at them
    std::size_t retryCountdown_ = 1;
    std::vector<GameObject*> roots_;
    std::any prepared_;
    std::vector<std::string> imagesToCome_;
};

// The handle of an asynchronous load.
class SceneLoad {
public:
    const std::string& sceneName() const { return name_; }
    // True once the scene switched (or the load was replaced by a later one).
    bool isDone() const { return done_; }
    // 0 while preparing, 0.9 once prepared, 1 when switched.
    float progress() const { return progress_; }

private:
    friend class SceneManager;
    std::string name_;
    bool done_ = false;
    float progress_ = 0.0f;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, SceneBuilder build, ScenePrepare prepare = {});
    bool IsRegistered(std::string_view name) const;
    std::vector<std::string> registeredNames() const;

    // Replaces the current scene at the end of this frame. An unknown name is
    // logged and ignored.
    void LoadScene(std::string_view name);
    std::shared_ptr<const SceneLoad> LoadSceneAsync(std::string_view name);
    // Loads at once; only outside a frame (start-up, tests). False if unknown.
    bool LoadNow(std::string_view name);

    // "" before the first load.
    const std::string& currentSceneName() const;
    Scene& current() { return *current_; }
    Scene& persistent() { return *persistent_; }
    bool loadPending() const { return pending_.has_value(); }
    // Blocks until a pending asynchronous load's prepare step finished (or the
    // timeout passed); true when nothing is left to wait for. For tests and
    // tools that want the switch to happen in the next frame.
    bool WaitForPrepare(std::chrono::milliseconds timeout);
    // Loads done so far (the first load counts).
    std::int64_t loadsDone() const { return loadsDone_; }
    // Every scene switched to, in order, with the real time since start
    // (simulated in headless runs) at which its builder ran.
    struct LoadRecord {
        std::string name;
        double time = 0.0;
    };
    const std::vector<LoadRecord>& history() const { return history_; }

    // Engine, end of frame: switches when a load is due.
    void ApplyPendingLoad();
    // Engine shutdown: unloads the current and the persistent scene.
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        SceneBuilder build;
        ScenePrepare prepare;
    };
    struct Pending {
        const Entry* entry = nullptr;
        std::shared_ptr<SceneLoad> handle;            // async only
        std::shared_ptr<std::future<std::any>> work;  // async prepare in flight
    };
    const Entry* Find(std::string_view name) const;
    void Switch(const Entry& entry, std::any prepared);

    World& world_;
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> persistent_;
    std::optional<Pending> pending_;
    std::vector<std::shared_ptr<std::future<std::any>>> abandoned_;  // replaced prepares still running
    std::int64_t loadsDone_ = 0;
    std::vector<LoadRecord> history_;
};

}  // namespace ac
