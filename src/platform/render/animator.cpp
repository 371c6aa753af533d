#include "platform/render/animator.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/object.h"
#include "platform/render/shown_sprite.h"

namespace ac {

void Animator::AddState(AnimatorState state) {
    if (int existing = FindState(state.name); existing >= 0) {
        states_[static_cast<std::size_t>(existing)] = std::move(state);
    } else {
        states_.push_back(std::move(state));
    }
}

void Animator::AddTrigger(std::string trigger, std::string state, std::vector<std::string> fromStates) {
    for (Trigger& t : triggers_) {
        if (t.name == trigger) {
            t.state = std::move(state);
            t.from = std::move(fromStates);
            return;
        }
    }
    triggers_.push_back(Trigger{std::move(trigger), std::move(state), std::move(fromStates), false});
}

void Animator::SetDefaultState(std::string state) {
    if (int i = FindState(state); i >= 0) defaultState_ = i;
}

void Animator::SetTrigger(const std::string& name) {
    for (Trigger& t : triggers_) {
        if (t.name == name) t.set = true;
    }
}

void Animator::ResetTrigger(const std::string& name) {
    for (Trigger& t : triggers_) {
        if (t.name == name) t.set = false;
    }
}

bool Animator::IsTriggerSet(const std::string& name) const {
    for (const Trigger& t : triggers_) {
        if (t.name == name) return t.set;
    }
    return false;
}

void Animator::SetFloat(const std::string& name, float value) {
    for (auto& [key, v] : floats_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    floats_.emplace_back(name, value);
}

float Animator::GetFloat(const std::string& name) const {
    for (const auto& [key, v] : floats_) {
        if (key == name) return v;
    }
    return 0.0f;
}

void Animator::Play(const std::string& state) {
    if (int i = FindState(state); i >= 0) {
        Enter(i);
        ApplyPose();
    }
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : none;
}

std::vector<std::string> Animator::sprites() const {
    std::vector<std::string> out;
    for (const AnimatorState& state : states_) {
        for (const AnimationFrame& frame : state.frames) out.push_back(frame.sprite);
    }
    return out;
}

const std::string& Animator::currentSprite() const {
    static const std::string none;
    if (current_ < 0) return none;
    const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    return s.frames.empty() ? none : s.frames[static_cast<std::size_t>(frame_)].sprite;
}

int Animator::FindState(const std::string& name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::Enter(int state) {
    current_ = state;
    frame_ = 0;
    frameTime_ = 0.0f;
    stateTime_ = 0.0f;
    ++entries_;
}

void Animator::OnStart() {
    if (current_ < 0 && !states_.empty()) Enter(std::min(defaultState_, static_cast<int>(states_.size()) - 1));
    ApplyPose();
}

void Animator::OnLateUpdate() { Step(ac::time().deltaTime()); }

void Animator::Step(float dt) {
    if (states_.empty()) return;
    if (current_ < 0) Enter(std::min(defaultState_, static_cast<int>(states_.size()) - 1));

    bool triggered = false;
    for (Trigger& t : triggers_) {
        if (!t.set) continue;
        const int target = FindState(t.state);
        if (target < 0) continue;  // stays set, as a trigger no transition listens to
        t.set = false;
        if (!t.from.empty() && std::find(t.from.begin(), t.from.end(), currentState()) == t.from.end()) {
            continue;  // not from this state: spent, and the next set trigger may still go
        }
        Enter(target);
        triggered = true;
        break;
    }

    const AnimatorState* s = &states_[static_cast<std::size_t>(current_)];
    float rate = speed * (s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter));
    if (rate < 0.0f) rate = 0.0f;
    // A state entered by a trigger starts now: this frame's time went by
    // before the trigger, so a long frame cannot cut the new pose short.
    const float advance = triggered ? 0.0f : dt * rate;
    stateTime_ += advance;
    frameTime_ += advance;
    // Bounded so a state of zero-length frames cannot spin forever.
    for (int guard = 0; guard < 256 && !s->frames.empty(); ++guard) {
        const float length = std::max(s->frames[static_cast<std::size_t>(frame_)].duration, 0.0f);
        if (frameTime_ < length || (length == 0.0f && s->loop && s->frames.size() == 1)) break;
        frameTime_ -= length;
        if (frame_ + 1 < static_cast<int>(s->frames.size())) {
            ++frame_;
            continue;
        }
        if (s->loop) {
            frame_ = 0;
            continue;
        }
        int next = s->next.empty() ? defaultState_ : FindState(s->next);
        if (next < 0) next = defaultState_;
        Enter(std::min(next, static_cast<int>(states_.size()) - 1));
        break;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    const std::string& pose = currentSprite();
    if (pose.empty()) return;
    if (Ref<ShownSprite> shown = gameObject().GetBehaviour<ShownSprite>()) shown->sprite = pose;
}

}  // namespace ac
