#pragma once

// The Engine owns the services (time, input, scenes, routines, store,
// resources, mixer, UI) and runs frames. One frame, in this order:
//
//   1. input events      the backend's events become this frame's input; when
//                        the window lost the focus (or the app went to the
//                        background) the store is saved
//   2. start pass        OnStart of behaviours not started yet (creation order;
//                        behaviours created during the pass start in it too)
//   3. fixed steps       zero or more OnFixedUpdate rounds: scaled frame time is
//                        accumulated (double) and spent in fixedDeltaTime
//                        steps; none while the time scale is 0; the frame's
//                        time is capped at maximumDeltaTime first
//   4. UI pointer events UISystem::ProcessFrame (pointer down/up/click, typed
//                        text, selected object, keyboard focus), then the ad
//                        service's step (its panel's countdown, its
//                        callbacks); while its panel is shown the input of
//                        the frame is muted for everything but the UI
//   5. OnUpdate
//   6. routines          due timed routines and delayed calls
//   7. OnLateUpdate
//   8. render            backend.Render
//   9. end of frame      queued destructions, then a pending scene load
//
// Within a phase behaviours run in creation order. A behaviour created during
// a frame gets no calls of that frame after its OnCreate/OnEnable; its OnStart
// comes in the next frame's start pass, before its first update. Objects
// destroyed during a frame keep getting the frame's remaining calls.
//
// Everything runs on the main thread; Engine::Current() is the one engine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/core/event.h"
#include "platform/input/input.h"
#include "platform/files/options.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ac {

class Store;
class Resources;
class Mixer;
class RunReport;
class UISystem;
class AdService;
class FolderLock;

enum class FramePhase : std::uint8_t {
    Idle,
    Input,
    Start,
    FixedUpdate,
    UI,
    Update,
    Routines,
    LateUpdate,
    Render,
    EndOfFrame
};

struct EngineConfig {
    std::unique_ptr<Backend> backend;    // required
    std::filesystem::path dataFolder;    // empty: the backend's DataFolder()
    std::filesystem::path assetsFolder;  // the shipped assets
    Options options;                     // handed to scenes
    std::optional<std::uint64_t> seed;   // RandomRange seed; none: from the clock
    bool openLogFile = true;             // log.txt in the data folder
    int sampleRate = 48000;              // the mixer's rate
};

class Engine final : public World {
public:
    explicit Engine(EngineConfig config);
    ~Engine() override;  // unloads every scene (OnDestroy runs), saves the store
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    Time& time() override { return time_; }
    Input& input() override { return input_; }
    SceneManager& scenes() override { return *scenes_; }
    RoutineScheduler& routines() override { return routines_; }
    Store& store() { return *store_; }
    Resources& resources() { return *resources_; }
    Mixer& audio() override { return *mixer_; }
    UISystem& ui() override { return *ui_; }
    AdService& ads() { return *ads_; }
    Backend& backend() { return *backend_; }
    const Options& options() const { return options_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    const std::filesystem::path& assetsFolder() const { return assetsFolder_; }

    // The figures offered for the run report (see run_report.h).
    RunReport& report() { return *report_; }

    // Runs one frame.
    void Step();
    // Runs frames until quit is requested or `maxFrames` ran. Saves the store
    // when it returns. Returns the frames run.
    std::int64_t Run(std::optional<std::int64_t> maxFrames = std::nullopt);
    // The loop ends after the current frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    FramePhase phase() const { return phase_; }
    bool inFrame() const { return phase_ != FramePhase::Idle; }

    // A line of scripted input that could not be carried out (a tap on a
    // name that is not on screen): logged and counted; the app exits with a
    // non-zero code after its report when there were any.
    void ReportScriptError(const std::string& message);
    int scriptErrors() const { return scriptErrors_; }

    // Uniform random integers; the generator is seeded by EngineConfig::seed.
    int RandomRange(int minInclusive, int maxInclusive);
    int RandomRangeExclusive(int minInclusive, int maxExclusive);  // max > min, else min
    float RandomValue();                                           // [0, 1)

    void OpenURL(const std::string& url);

    // Tells the player something they must know: logged, shown across the top
    // of the screen for a few seconds, and listed in the run report
    // ("notices").
    void Notify(const std::string& text);
    // Another running game held the data folder when this one started.
    bool dataFolderShared() const;
    // Screen changes asked for during a frame take effect at its end, the last
    // one winning, so a screen that sets the size and then the mode in one go
    // reaches the device once; outside a frame they apply at once. screen()
    // answers the latest request until the device has answered.
    void SetResolution(int width, int height, bool fullScreen);
    void SetResolution(int width, int height, FullScreenMode mode);
    void SetFullScreenMode(FullScreenMode mode);
    void SetFullScreen(bool fullScreen);
    const ScreenState& screen() const { return screen_; }
    DisplayInfo display() const { return backend_->Display(); }

    // Fired at the start of every phase (tests, diagnostics).
    Event<FramePhase> phaseStarted;

    // --- used by objects and behaviours ---
    void RegisterBehaviour(Behaviour& behaviour) override;
    void QueueDestroy(GameObject& object) override;
    void QueueDestroy(Behaviour& behaviour) override;
    // Lifecycle calls wait while a scene builder runs (see behaviour.h).
    bool deferringLifecycle() const { return building_ > 0; }
    void BeginBuild() override { ++building_; }
    void EndBuild() override;
    void RunCreate(Behaviour& behaviour) override;       // OnCreate if due, then RefreshEnabled
    void RefreshEnabled(Behaviour& behaviour) override;  // OnEnable/OnDisable on changes
    void DestroyNow(GameObject& object);                 // destruction taking effect
    void UnloadScene(Scene& scene) override;             // every behaviour destroyed, objects freed
    void DestroyNow(Behaviour& behaviour) override;
    const std::vector<Behaviour*>& behaviours() const override { return behaviours_; }
    // How many behaviours each runner still walks: those not started yet,
    // and those with each every-frame hook (or not yet called to find out).
    struct RunnerSizes {
        std::size_t start, fixedUpdate, update, lateUpdate;
    };
    RunnerSizes runnerSizes() const;
    void ForgetDestroyed();  // drops destroyed behaviours from the phase list

private:
    void SetPhase(FramePhase p);
    void StartPass();
    void RunHook(std::uint8_t hook);
    std::vector<Behaviour*>& HookList(std::uint8_t hook);
    void EndOfFrame();
    void ProcessDestroyQueue();
    void DetachDestroyed();
    // Frees the scene's destroyed subtrees that no Ref reaches any more.
    void FreeUnreferenced(Scene& scene);

    std::unique_ptr<Backend> backend_;
    std::filesystem::path dataFolder_;
    std::filesystem::path assetsFolder_;
    Options options_;
    Time time_;
    Input input_;
    RoutineScheduler routines_{time_};
    std::unique_ptr<RunReport> report_;  // outlives the scenes: they withdraw at unload
    std::unique_ptr<FolderLock> folderLock_;
    std::vector<std::string> notices_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<Behaviour*> behaviours_;                            // creation order
    std::vector<Behaviour*> pendingCreate_;                         // made while a builder ran
    std::vector<Behaviour*> unstarted_;                             // OnStart still to come, creation order
    std::vector<Behaviour*> fixedUpdates_, updates_, lateUpdates_;  // with that hook, creation order
    struct QueuedDestroy {
        detail::Lifeline* life;  // retained until processed
        bool isObject;
    };
    std::vector<QueuedDestroy> destroyQueue_;
    // Destroyed objects still listed among their siblings: taken out of each
    // sibling list in one pass, since erasing them one by one is quadratic in
    // a parent with many children (a lane's arrows).
    std::vector<GameObject*> detachQueue_;
    std::mt19937_64 rng_;
    ScreenState screen_;
    bool screenPending_ = false;
    std::uint64_t nextOrder_ = 1;
    std::size_t destroyedSinceCompact_ = 0;
    int building_ = 0;
    FramePhase phase_ = FramePhase::Idle;
    bool quitRequested_ = false;
    bool logFileOpened_ = false;
    int scriptErrors_ = 0;
};

// Shortcuts to the current engine's services.
// (time(), scenes(), input(), audio() and ui() are in world.h.)
Engine& engine();
Store& store();
Resources& resources();
AdService& ads();

}  // namespace ac
