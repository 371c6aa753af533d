#include "platform/time.h"

#include <algorithm>

namespace ac {

namespace {
// A fixed step is due when the accumulator is within this of a whole step, so
// sums of 1/fps that round a hair short still count.
constexpr double kStepSlack = 1e-9;
}  // namespace

void Time::SetFixedDeltaTime(double seconds) { fixedDeltaTime_ = std::max(seconds, 1e-4); }

void Time::SetTimeScale(float scale) { timeScale_ = std::max(scale, 0.0f); }

void Time::SetMaximumDeltaTime(double seconds) { maximumDeltaTime_ = std::max(seconds, 1e-4); }

double Time::realtimeSinceStartup() const { return clock_ ? clock_(clockContext_) : unscaledTime_; }

int Time::BeginFrame(double unscaledSeconds) {
  const double unscaled = std::clamp(unscaledSeconds, 0.0, maximumDeltaTime_);
  const double scaled = unscaled * timeScale_;
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(unscaled);
  deltaTime_ = static_cast<float>(scaled);
  unscaledTime_ += unscaled;
  time_ += scaled;
  if (scaled <= 0.0) return 0;
  fixedAccumulator_ += scaled;
  const double step = fixedDeltaTime_;
  int steps = 0;
  while (fixedAccumulator_ + kStepSlack >= step) {
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
  return steps;
}

void Time::BeginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += fixedDeltaTime_;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace ac
