#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"

namespace ac {

// One pose of an animation: an image shown for `duration` seconds.
struct AnimationFrame {
    std::string sprite;
    float duration = 0.1f;
};

// A named animation state: frames in order; a looping state repeats, a
// one-shot state goes to `next` (empty: the default state) when its frames
// are done. speedParameter names a float parameter that scales playback.
struct AnimatorState {
    std::string name;
    std::vector<AnimationFrame> frames;
    bool loop = false;
    std::string next;
    std::string speedParameter;
};

// A small state machine over sprite poses. Triggers name a state to enter,
// from any state or only from the listed source states (re-entering the
// current state restarts it). A trigger stays set until the animator consumes
// it; each frame takes at most one transition, the first set trigger by
// declaration order, so two triggers in one frame play one after the other
// instead of being lost. A trigger set while the current state is not one of
// its sources is consumed without effect (it does not wait for a later state
// and does not hold back the other triggers of that frame). A trigger without
// a transition does nothing. A state entered by a trigger starts in that frame and
// counts time from the next one. Each frame after the updates the current
// frame's image is written to the object's SpriteRenderer (or UI Image).
class Animator final : public BehaviourOf<Animator> {
public:
    float speed = 1.0f;

    // The first state added is the default (entry) state.
    void AddState(AnimatorState state);
    // fromStates empty = from any state. Adding a trigger again replaces its
    // transition (target and sources).
    void AddTrigger(std::string trigger, std::string state, std::vector<std::string> fromStates = {});
    void SetDefaultState(std::string state);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;  // 0 when never set
    // Jump into a state now (unknown names are ignored).
    void Play(const std::string& state);

    const std::string& currentState() const;
    const std::string& currentSprite() const;
    // The images of all its states' frames, in order (repeats included).
    std::vector<std::string> sprites() const;
    float stateTime() const { return stateTime_; }  // seconds in the current state
    int stateEntries() const { return entries_; }   // count of state entries, restarts included

    // Advances by dt seconds: consumes a trigger, moves through frames, writes
    // the pose. The frame hook calls it with the scaled frame time.
    void Step(float dt);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    struct Trigger {
        std::string name;
        std::string state;
        std::vector<std::string> from;  // empty = any state
        bool set = false;
    };
    int FindState(const std::string& name) const;
    void Enter(int state);
    void ApplyPose();

    std::vector<AnimatorState> states_;
    std::vector<Trigger> triggers_;
    std::vector<std::pair<std::string, float>> floats_;
    int defaultState_ = 0;
    int current_ = -1;
    int frame_ = 0;
    float frameTime_ = 0.0f;
    float stateTime_ = 0.0f;
    int entries_ = 0;
};

}  // namespace ac
