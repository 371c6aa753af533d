#include "platform/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_set>

#include "platform/services/ad_service.h"
#include "platform/storage/folder_lock.h"
#include "platform/files/log.h"
#include "platform/audio/mixer.h"
#include "platform/files/paths.h"
#include "platform/storage/resources.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "platform/engine/notice.h"
#include "platform/ui/ui_system.h"

namespace ac {

namespace {
Engine* gCurrent = nullptr;

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
}  // namespace

Engine::Engine(EngineConfig config)
    : backend_(std::move(config.backend)),
      dataFolder_(config.dataFolder),
      assetsFolder_(config.assetsFolder),
      options_(std::move(config.options)) {
    if (!backend_) throw std::invalid_argument("Engine needs a backend");
    if (gCurrent) throw std::logic_error("only one Engine may exist at a time");
    gCurrent = this;
    SetCurrent(this);
    if (dataFolder_.empty()) dataFolder_ = backend_->DataFolder();
    EnsureFolder(dataFolder_);
    logFileOpened_ = config.openLogFile && OpenLogFile(dataFolder_);
    report_ = std::make_unique<RunReport>();
    folderLock_ = std::make_unique<FolderLock>(FolderLock::Take(dataFolder_));
    store_ = std::make_unique<Store>(Store::Open(dataFolder_));
    resources_ = std::make_unique<Resources>(dataFolder_, assetsFolder_);
    mixer_ = std::make_unique<Mixer>(config.sampleRate);
    ui_ = std::make_unique<UISystem>();
    ads_ = std::make_unique<AdService>(*this, AdServiceConfig::FromOptions(options_));
    scenes_ = std::make_unique<SceneManager>(*this);
    rng_.seed(config.seed ? *config.seed : ClockSeed());
    behaviours_.reserve(1024);
    unstarted_.reserve(1024);
    time_.SetClock([](void* backend) { return static_cast<Backend*>(backend)->Now(); }, backend_.get());
    backend_->Attach(*this);
    // The backend has said whether anything will hear the mix.
    resources_->SetClipMixRate(mixer_->listening() ? mixer_->sampleRate() : 0);
    screen_ = backend_->ApplyScreen(screen_);
    if (folderLock_->heldElsewhere()) {
        Notify(
            "Another game is running on this data folder: best scores and unlocks are kept, "
            "other settings are those of the last save");
    }
}

void Engine::Notify(const std::string& text) {
    LogLine(text);
    if (notices_.empty()) {
        report_->Offer(this, "notices", [this] { return nlohmann::json(notices_); });
    }
    notices_.push_back(text);
    ShowNotice(*this, text);
}

bool Engine::dataFolderShared() const { return folderLock_->heldElsewhere(); }

Engine::~Engine() {
    scenes_->UnloadAll();
    ForgetDestroyed();
    for (const QueuedDestroy& q : destroyQueue_) detail::Release(q.life);
    destroyQueue_.clear();
    store_->Save();
    report_->Withdraw(this);
    backend_->Detach();
    if (logFileOpened_) CloseLogFile();
    gCurrent = nullptr;
    SetCurrent(nullptr);
}

Engine& Engine::Current() {
    if (!gCurrent) throw std::logic_error("no Engine is running");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() { return gCurrent; }

void Engine::SetPhase(FramePhase p) {
    phase_ = p;
    phaseStarted.Fire(p);
}

void Engine::Step() {
    SetPhase(FramePhase::Input);
    const double elapsed = backend_->WaitForNextFrame(time_);
    time_.SetFrameRealtime(backend_->Now());
    const int fixedSteps = time_.BeginFrame(elapsed);
    backend_->PollEvents(input_);
    input_.BeginFrame();
    input_.SetMuted(ads_->panelShown());
    // A phone may end an app in the background without a word: keep nothing unsaved.
    if (input_.focusLost()) store_->Save();

    SetPhase(FramePhase::Start);
    StartPass();

    SetPhase(FramePhase::FixedUpdate);
    for (int i = 0; i < fixedSteps; ++i) {
        time_.BeginFixedStep();
        RunHook(Behaviour::kHookFixedUpdate);
        time_.EndFixedStep();
    }

    SetPhase(FramePhase::UI);
    ui_->ProcessFrame(input_);
    ads_->Update(time_.unscaledDeltaTime());

    SetPhase(FramePhase::Update);
    RunHook(Behaviour::kHookUpdate);

    SetPhase(FramePhase::Routines);
    routines_.RunDue();

    SetPhase(FramePhase::LateUpdate);
    RunHook(Behaviour::kHookLateUpdate);

    SetPhase(FramePhase::Render);
    backend_->Render(*this);

    SetPhase(FramePhase::EndOfFrame);
    EndOfFrame();
    mixer_->Update();
    SetPhase(FramePhase::Idle);
}

std::int64_t Engine::Run(std::optional<std::int64_t> maxFrames) {
    std::int64_t frames = 0;
    while (!quitRequested_ && (!maxFrames || frames < *maxFrames)) {
        Step();
        ++frames;
    }
    store_->Save();
    return frames;
}

// The start pass and the hooks run from lists of their own, so that a
// frame walks only what is left to start and what has each hook: most
// behaviours (texts, images, buttons) have no every-frame hook at all, and
// start once. Behaviours join every list when they are registered, in
// creation order; a list drops those it has no more call for as it runs
// (and the destroyed ones in ForgetDestroyed).
void Engine::StartPass() {
    // Index loop: behaviours made by an OnStart join this pass.
    bool started = false;
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Behaviour* b = unstarted_[i];
        if (!b->started_ && b->enableNotified_) {
            b->started_ = true;
            started = true;
            b->OnStart();
        }
    }
    if (started) std::erase_if(unstarted_, [](const Behaviour* b) { return b->started_; });
}

std::vector<Behaviour*>& Engine::HookList(std::uint8_t hook) {
    switch (hook) {
        case Behaviour::kHookFixedUpdate: return fixedUpdates_;
        case Behaviour::kHookUpdate: return updates_;
        default: return lateUpdates_;
    }
}

void Engine::RunHook(std::uint8_t hook) {
    std::vector<Behaviour*>& list = HookList(hook);
    // Behaviours made during the phase wait for their start pass.
    const std::size_t n = list.size();
    bool dropped = false;
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!(b->hooks_ & hook)) {
            dropped = true;  // its class has no such hook (found at its first call)
            continue;
        }
        if (!b->started_ || !b->enableNotified_) continue;
        switch (hook) {
            case Behaviour::kHookFixedUpdate: b->OnFixedUpdate(); break;
            case Behaviour::kHookUpdate: b->OnUpdate(); break;
            default: b->OnLateUpdate(); break;
        }
        dropped = dropped || !(b->hooks_ & hook);
    }
    if (dropped) std::erase_if(list, [hook](const Behaviour* b) { return !(b->hooks_ & hook); });
}

Engine::RunnerSizes Engine::runnerSizes() const {
    return {unstarted_.size(), fixedUpdates_.size(), updates_.size(), lateUpdates_.size()};
}

void Engine::EndOfFrame() {
    if (screenPending_) {
        screenPending_ = false;
        screen_ = backend_->ApplyScreen(screen_);
    }
    ProcessDestroyQueue();
    scenes_->ApplyPendingLoad();
    ProcessDestroyQueue();  // destructions asked for by OnDestroy during the unload or by the builder
    ForgetDestroyed();
    FreeUnreferenced(scenes_->current());
    FreeUnreferenced(scenes_->persistent());
}

void Engine::ProcessDestroyQueue() {
    // Index loop: an OnDestroy may queue more.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        const QueuedDestroy q = destroyQueue_[i];
        if (q.life->target) {
            if (q.isObject) {
                DestroyNow(*static_cast<GameObject*>(q.life->target));
            } else {
                DestroyNow(*static_cast<Behaviour*>(q.life->target));
            }
        }
    }
    DetachDestroyed();
    for (const QueuedDestroy& q : destroyQueue_) detail::Release(q.life);
    destroyQueue_.clear();
}

void Engine::DetachDestroyed() {
    if (detachQueue_.empty()) return;
    std::unordered_set<std::vector<GameObject*>*> lists;
    for (GameObject* o : detachQueue_) lists.insert(o->parent_ ? &o->parent_->children_ : &o->scene_->roots_);
    for (auto* siblings : lists) std::erase_if(*siblings, [](const GameObject* o) { return o->detachPending_; });
    for (GameObject* o : detachQueue_) {
        o->detachPending_ = false;
        o->parent_ = nullptr;
    }
    detachQueue_.clear();
}

// --- lifecycle ---

void Engine::RegisterBehaviour(Behaviour& b) {
    b.order_ = nextOrder_++;
    behaviours_.push_back(&b);
    unstarted_.push_back(&b);
    if (b.hooks_ & Behaviour::kHookFixedUpdate) fixedUpdates_.push_back(&b);
    if (b.hooks_ & Behaviour::kHookUpdate) updates_.push_back(&b);
    if (b.hooks_ & Behaviour::kHookLateUpdate) lateUpdates_.push_back(&b);
}

void Engine::EndBuild() {
    if (--building_ > 0) return;
    while (!pendingCreate_.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(pendingCreate_);
        for (Behaviour* b : batch) RunCreate(*b);
    }
}

void Engine::RunCreate(Behaviour& b) {
    if (building_ > 0) {
        pendingCreate_.push_back(&b);
        return;
    }
    if (b.destroyed_) return;
    if (!b.created_ && b.object_->activeInHierarchy()) {
        b.created_ = true;
        b.OnCreate();
    }
    RefreshEnabled(b);
}

void Engine::RefreshEnabled(Behaviour& b) {
    if (building_ > 0) return;
    const bool want = b.created_ && b.enabled_ && !b.destroyed_ && b.object_->activeInHierarchy();
    if (want && !b.enableNotified_) {
        b.enableNotified_ = true;
        b.OnEnable();
    } else if (!want && b.enableNotified_) {
        b.enableNotified_ = false;
        b.OnDisable();
    }
}

void Engine::QueueDestroy(GameObject& object) {
    if (object.destroyed_ || object.destroyQueued_) return;
    object.destroyQueued_ = true;
    detail::Retain(object.lifeline_);
    destroyQueue_.push_back({object.lifeline_, true});
}

void Engine::QueueDestroy(Behaviour& behaviour) {
    if (behaviour.destroyed_ || behaviour.destroyQueued_) return;
    behaviour.destroyQueued_ = true;
    detail::Retain(behaviour.lifeline_);
    destroyQueue_.push_back({behaviour.lifeline_, false});
}

void Engine::DestroyNow(Behaviour& b) {
    if (b.destroyed_) return;
    if (b.enableNotified_) {
        b.enableNotified_ = false;
        b.OnDisable();
    }
    b.destroyed_ = true;  // from here on it gets no calls and is not found
    if (b.created_) b.OnDestroy();
    routines_.DropAll(b);  // also what OnDestroy started
    b.lifeline_->alive = false;
    ++destroyedSinceCompact_;
}

void Engine::DestroyNow(GameObject& object) {
    if (object.destroyed_) return;
    std::vector<GameObject*> subtree{&object};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
    }
    for (GameObject* o : subtree) {
        for (auto& b : o->behaviours_) DestroyNow(*b);
    }
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        o->lifeline_->alive = false;
        ++o->scene_->destroyedObjects_;
    }
    if (!object.detachPending_) {
        object.detachPending_ = true;
        detachQueue_.push_back(&object);
    }
}

void Engine::UnloadScene(Scene& scene) {
    DetachDestroyed();
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->destroyed_ && &b->object_->scene() == &scene) DestroyNow(*b);
    }
    for (auto& o : scene.objects_) {
        o->destroyed_ = true;
        o->lifeline_->alive = false;
    }
    ForgetDestroyed();
    if (ui_) ui_->Reset();
    scene.roots_.clear();
    scene.objects_.clear();
    scene.destroyedObjects_ = 0;
    scene.keptDestroyed_ = 0;
}

// A match spawns and destroys an object per arrow; kept to the scene's end,
// a dense chart would hold every arrow it ever spawned (about 0.8 KB each). A
// destroyed subtree is freed once no Ref names any of its objects or
// behaviours (only their own hold is left on each lifeline), since then only
// Refs could reach it. One pass over the scene's objects, taken once the
// objects destroyed since the last pass are both many and an eighth of them,
// keeps this linear. Destroyed objects that something still names are not
// counted again at every frame they stay (a lane's list lets go of its
// arrows a frame later): they are looked at again after 1, 2, 4 ... up to
// 1024 frames while nothing of them can go.
void Engine::FreeUnreferenced(Scene& scene) {
    constexpr std::size_t kFewDestroyed = 256;
    constexpr std::size_t kLongestRetryGap = 1024;
    const std::size_t fresh = scene.destroyedObjects_ - std::min(scene.keptDestroyed_, scene.destroyedObjects_);
    if (fresh < std::max(kFewDestroyed, scene.objects_.size() / 8)) {
        if (scene.keptDestroyed_ < kFewDestroyed || --scene.retryCountdown_ > 0) return;
    }
    std::vector<GameObject*> subtree;
    const auto unreferenced = [](const GameObject& o) {
        if (!o.destroyed_ || o.detachPending_ || o.lifeline_->refs != 1) return false;
        return std::all_of(o.behaviours_.begin(), o.behaviours_.end(),
                           [](const std::unique_ptr<Behaviour>& b) { return b->lifeline_->refs == 1; });
    };
    for (const std::unique_ptr<GameObject>& root : scene.objects_) {
        if (!root->destroyed_ || root->parent_) continue;
        subtree.assign(1, root.get());
        bool free = true;
        for (std::size_t i = 0; i < subtree.size() && free; ++i) {
            free = unreferenced(*subtree[i]);
            for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
        }
        if (!free) continue;
        for (GameObject* o : subtree) o->freeing_ = true;
    }
    const std::size_t before = scene.objects_.size();
    std::erase_if(scene.objects_, [](const std::unique_ptr<GameObject>& o) { return o->freeing_; });
    const std::size_t freed = before - scene.objects_.size();
    scene.destroyedObjects_ -= freed;
    scene.keptDestroyed_ = scene.destroyedObjects_;
    scene.retryGap_ = freed > 0 ? 1 : std::min(scene.retryGap_ * 2, kLongestRetryGap);
    scene.retryCountdown_ = scene.retryGap_;
}

void Engine::ForgetDestroyed() {
    if (destroyedSinceCompact_ == 0) return;
    const auto destroyed = [](const Behaviour* b) { return b->destroyed_; };
    for (std::vector<Behaviour*>* list :
         {&behaviours_, &pendingCreate_, &unstarted_, &fixedUpdates_, &updates_, &lateUpdates_}) {
        std::erase_if(*list, destroyed);
    }
    destroyedSinceCompact_ = 0;
}

// --- services ---

int Engine::RandomRange(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(rng_);
}

int Engine::RandomRangeExclusive(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

float Engine::RandomValue() {
    // 24 random bits: every value exactly representable, never 1.
    return static_cast<float>(rng_() >> 40) * (1.0f / 16777216.0f);
}

void Engine::OpenURL(const std::string& url) { backend_->OpenURL(url); }

void Engine::SetResolution(int width, int height, FullScreenMode mode) {
    screen_ = ScreenState{width, height, mode};
    if (inFrame()) {
        screenPending_ = true;
    } else {
        screen_ = backend_->ApplyScreen(screen_);
    }
}

void Engine::SetResolution(int width, int height, bool fullScreen) {
    SetResolution(width, height, fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

void Engine::SetFullScreenMode(FullScreenMode mode) { SetResolution(screen_.width, screen_.height, mode); }

void Engine::SetFullScreen(bool fullScreen) {
    SetFullScreenMode(fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

void Engine::ReportScriptError(const std::string& message) {
    ++scriptErrors_;
    LogLine("Input script: " + message);
}

Engine& engine() { return Engine::Current(); }
Store& store() { return Engine::Current().store(); }
Resources& resources() { return Engine::Current().resources(); }
AdService& ads() { return Engine::Current().ads(); }

}  // namespace ac
