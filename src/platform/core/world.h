#pragma once

// The running engine as the rooms below it see it. The object model hands its
// lifecycle work (a behaviour attached, an object destroyed, a scene built or
// unloaded) to the world, and the components of the rooms above the object
// model (audio sources, animators, the UI) find the frame's time, the scenes
// and the engine's services through it. The engine (platform/engine/engine.h)
// is the one world; it sits above every room it owns, so none of them
// includes it. engine.h has the frame order.
//
// Everything runs on the main thread; one world runs at a time.

#include <vector>

namespace ac {

class Behaviour;
class GameObject;
class Input;
class Mixer;
class RoutineScheduler;
class Scene;
class SceneManager;
class Time;
class UISystem;

class World {
public:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();  // throws when no world runs
    static World* CurrentOrNull();

    virtual Time& time() = 0;
    virtual RoutineScheduler& routines() = 0;
    virtual SceneManager& scenes() = 0;
    virtual Input& input() = 0;
    virtual Mixer& audio() = 0;
    virtual UISystem& ui() = 0;

    // --- the object model's lifecycle work ---
    virtual void RegisterBehaviour(Behaviour& behaviour) = 0;
    virtual void QueueDestroy(GameObject& object) = 0;
    virtual void QueueDestroy(Behaviour& behaviour) = 0;
    // Lifecycle calls wait while a scene builder runs (see behaviour.h).
    virtual void BeginBuild() = 0;
    virtual void EndBuild() = 0;
    virtual void RunCreate(Behaviour& behaviour) = 0;               // OnCreate if due, then RefreshEnabled
    virtual void RefreshEnabled(Behaviour& behaviour) = 0;          // OnEnable/OnDisable on changes
    virtual void DestroyNow(Behaviour& behaviour) = 0;              // destruction taking effect
    virtual void UnloadScene(Scene& scene) = 0;                     // every behaviour destroyed, objects freed
    virtual const std::vector<Behaviour*>& behaviours() const = 0;  // creation order

protected:
    World() = default;
    virtual ~World() = default;
    // The world that Current() answers; null when it ends.
    static void SetCurrent(World* world);
};

// Shortcuts to the current world's time, scenes and services.
Time& time();
SceneManager& scenes();
Input& input();
Mixer& audio();
UISystem& ui();

}  // namespace ac
