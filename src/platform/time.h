#pragma once

// Game time, advanced by the engine once per frame (engine.h has the frame
// order). All durations are seconds.
//
// A frame's unscaled time is what the backend's clock says passed since the
// previous frame, capped at maximumDeltaTime (1/3 s) so a stall does not
// unleash hundreds of fixed steps. Scaled time is that times timeScale. Fixed
// steps run on scaled time with a constant length: the time scale changes how
// many run, never their length, and none run while the scale is 0.
// Accumulated times are doubles so long sessions stay exact to the frame.

#include <cstdint>

namespace ac {

class Time {
 public:
  // Scaled seconds of this frame; fixedDeltaTime() inside a fixed step.
  float deltaTime() const { return inFixedStep_ ? static_cast<float>(fixedDeltaTime_) : deltaTime_; }
  // This frame's seconds before the time scale (after the cap).
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
  // Kept in double: pass 1.0 / 120 rather than a rounded float.
  void SetFixedDeltaTime(double seconds);

  float timeScale() const { return timeScale_; }
  // Negative values are treated as 0.
  void SetTimeScale(float scale);

  // Scaled seconds since start, at the beginning of this frame.
  double time() const { return time_; }
  // Unscaled seconds since start, at the beginning of this frame.
  double unscaledTime() const { return unscaledTime_; }
  // Scaled time of the fixed steps run so far (advances by fixedDeltaTime).
  double fixedTime() const { return fixedTime_; }
  // The backend's clock: real seconds (simulated ones in headless runs) since
  // start, read when asked.
  double realtimeSinceStartup() const;

  // Frames begun: 1 during the first frame.
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Frames per second the backend aims for; <= 0 lets the device decide (vsync).
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  float maximumDeltaTime() const { return static_cast<float>(maximumDeltaTime_); }
  void SetMaximumDeltaTime(double seconds);

  // --- driven by the engine ---
  // Starts a frame that took `unscaledSeconds` (before the cap); returns the
  // number of fixed steps this frame runs.
  int BeginFrame(double unscaledSeconds);
  void BeginFixedStep();
  void EndFixedStep();
  void SetClock(double (*now)(void*), void* context) {
    clock_ = now;
    clockContext_ = context;
  }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double fixedDeltaTime_ = 1.0 / 120.0;
  float timeScale_ = 1.0f;
  double maximumDeltaTime_ = 1.0 / 3.0;
  int targetFrameRate_ = -1;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  double (*clock_)(void*) = nullptr;
  void* clockContext_ = nullptr;
};

}  // namespace ac
