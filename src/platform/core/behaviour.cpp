#include "platform/core/behaviour.h"

#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/files/log.h"
#include "platform/core/object.h"

namespace ac {

thread_local detail::Lifeline* Behaviour::tAdoptLifeline = nullptr;

detail::Lifeline* detail::LifelineOf(const Behaviour* behaviour) { return behaviour->lifeline_; }

Behaviour::Behaviour() : lifeline_(new detail::Lifeline{this, 1, true}) {}

Behaviour::Behaviour(const Behaviour& other) : enabled_(other.enabled_) {
    if (tAdoptLifeline) {
        lifeline_ = tAdoptLifeline;  // made earlier so Refs to it could be remapped
        tAdoptLifeline = nullptr;
        lifeline_->target = this;
    } else {
        lifeline_ = new detail::Lifeline{this, 1, true};
    }
}

Behaviour::~Behaviour() {
    if (object_ && (!routineSlots_.empty() || invokeCount_ > 0)) {
        object_->scene().world().routines().DropAll(*this);
    }
    lifeline_->alive = false;
    lifeline_->target = nullptr;
    detail::Release(lifeline_);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && !destroyed_) object_->scene().world().RefreshEnabled(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

Transform& Behaviour::transform() const { return object_->transform(); }

const std::string& Behaviour::name() const { return object_->name(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!object_ || destroyed_) return {};
    if (!object_->activeInHierarchy()) {
        LogLine("Routine not started: \"" + object_->name() + "\" is not active");
        return {};
    }
    return object_->scene().world().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (object_) object_->scene().world().routines().Stop(*this, handle);
}

void Behaviour::StopAllRoutines() {
    if (object_ && !routineSlots_.empty()) object_->scene().world().routines().StopAll(*this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return object_ && object_->scene().world().routines().IsRunning(handle);
}

void Behaviour::ScheduleInvoke(detail::InvokeThunk thunk, const detail::MethodKey& key, float delay) {
    if (!object_ || destroyed_) return;
    object_->scene().world().routines().Invoke(*this, thunk, key, delay);
}

void Behaviour::CancelInvokeKey(const detail::MethodKey* key) {
    if (object_) object_->scene().world().routines().CancelInvokes(*this, key);
}

bool Behaviour::IsInvokingKey(const detail::MethodKey* key) const {
    return object_ && object_->scene().world().routines().IsInvoking(*this, key);
}

void Behaviour::CancelInvoke() { CancelInvokeKey(nullptr); }

const NamedMethod* NamedMethods::Find(std::string_view name) const {
    for (const NamedMethod& m : methods) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

const NamedMethod* Behaviour::FindNamed(std::string_view methodName, const char* what) const {
    const NamedMethods table = namedMethods();
    if (const NamedMethod* m = table.Find(methodName)) return m;
    const std::string owner = table.className.empty() ? std::string("this behaviour") : std::string(table.className);
    LogLine(std::string(what) + ": " + owner + " has no method named \"" + std::string(methodName) + "\"" +
            (object_ ? " (on \"" + object_->name() + "\")" : std::string()));
    return nullptr;
}

void Behaviour::Invoke(std::string_view methodName, float delaySeconds) {
    if (const NamedMethod* m = FindNamed(methodName, "Invoke")) ScheduleInvoke(m->thunk, m->key, delaySeconds);
}

void Behaviour::CancelInvoke(std::string_view methodName) {
    if (const NamedMethod* m = FindNamed(methodName, "CancelInvoke")) CancelInvokeKey(&m->key);
}

bool Behaviour::IsInvoking(std::string_view methodName) const {
    const NamedMethod* m = FindNamed(methodName, "IsInvoking");
    return m && IsInvokingKey(&m->key);
}

bool Behaviour::IsInvoking() const { return IsInvokingKey(nullptr); }

// The base hooks do nothing; the frame hooks also tell the engine that the
// class has no such hook, so it stops calling them.
void Behaviour::OnCreate() {}
void Behaviour::OnEnable() {}
void Behaviour::OnStart() {}
void Behaviour::OnFixedUpdate() { hooks_ &= ~kHookFixedUpdate; }
void Behaviour::OnUpdate() { hooks_ &= ~kHookUpdate; }
void Behaviour::OnLateUpdate() { hooks_ &= ~kHookLateUpdate; }
void Behaviour::OnDisable() {}
void Behaviour::OnDestroy() {}

}  // namespace ac
