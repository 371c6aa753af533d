/*
 * Turns real frame lengths into game time and a count of fixed steps. BeginFrame caps and scales
 * the frame, bends it towards the master clock if there is one, then feeds fixedAccumulator_,
 * whose remainder carries over to later frames. BeginFixedStep and EndFixedStep bracket each step,
 * switching what deltaTime() reports.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <cmath>

namespace ac {

namespace {
// A fixed step is due when the accumulator is within this of a whole step, so
// sums of 1/fps that round a hair short still count.
constexpr double kStepSlack = 1e-9;
}  // namespace

// The floor keeps the step above zero, without which the loop in BeginFrame would never end.
void Time::SetFixedDeltaTime(double seconds) { fixedDeltaTime_ = std::max(seconds, 1e-4); }

void Time::SetTimeScale(float scale) { timeScale_ = std::max(scale, 0.0f); }

void Time::SetMaximumDeltaTime(double seconds) { maximumDeltaTime_ = std::max(seconds, 1e-4); }

double Time::GameTimeAt(double realtime) const {
    if (std::isnan(realtime)) return time_;
    // With a scale of 0.5, an event 0.01 s before the frame began lies 0.005 s before time_.
    const double since = std::clamp(frameRealtime_ - realtime, 0.0,
                                    static_cast<double>(unscaledDeltaTime_) + previousUnscaledDeltaTime_);
    return time_ - since * timeScale_;
}

double Time::realtimeSinceStartup() const { return clock_ ? clock_(clockContext_) : unscaledTime_; }

int Time::BeginFrame(double unscaledSeconds) {
    const double unscaled = std::clamp(unscaledSeconds, 0.0, maximumDeltaTime_);
    double scaled = unscaled * timeScale_;
    masterGap_ = 0.0;
    if (master_ && timeScale_ > 0.0f) {
        const double want = master_();
        if (std::isfinite(want)) {
            masterGap_ = want - (time_ + scaled);
            // A gap of 0.02 adds 0.004, one of 6 adds 4; a gap of -0.5 on a 0.016 frame is held at
            // 0, so game time never runs backwards.
            const double correction = std::fabs(masterGap_) > kSmoothGap
                                          ? std::clamp(masterGap_, -kMaxCatchUp, kMaxCatchUp)
                                          : masterGap_ * kSmoothing;
            scaled = std::max(0.0, scaled + correction);
        }
    }
    ++frameCount_;
    previousUnscaledDeltaTime_ = unscaledDeltaTime_;
    unscaledDeltaTime_ = static_cast<float>(unscaled);
    deltaTime_ = static_cast<float>(scaled);
    unscaledTime_ += unscaled;
    time_ += scaled;
    if (scaled <= 0.0) return 0;
    fixedAccumulator_ += scaled;
    const double step = fixedDeltaTime_;
    int steps = 0;
    // At the default step, a 1/60 s frame yields two steps.
    while (fixedAccumulator_ + kStepSlack >= step) {
        fixedAccumulator_ -= step;
        ++steps;
    }
    // The slack can admit a step a hair early, leaving a tiny negative remainder.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
    return steps;
}

void Time::SetMasterClock(const void* owner, std::function<double()> clock) {
    master_ = std::move(clock);
    masterOwner_ = master_ ? owner : nullptr;
}

void Time::ClearMasterClock(const void* owner) {
    // An owner whose clock was already replaced must not remove its successor's.
    if (owner != masterOwner_) return;
    master_ = nullptr;
    masterOwner_ = nullptr;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace ac
