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
//
// A master clock (the music of a match) may lead game time: at the start of
// each frame it names the game time the frame should begin at, and the
// frame's scaled time is bent to close the gap. A large gap (a stall past the
// cap, a suspended process, a sound device that fell behind) is caught up at
// once, up to kMaxCatchUp a frame: that frame runs every fixed step and
// routine of the time it missed, so it ends where an unstalled run would be
// (a game ahead of its master stands still instead). A small gap is closed
// smoothly, a fraction per frame, so nothing visibly jumps. Only while the
// time scale is above 0; a master that names NaN has no say in that frame.

#include <cstdint>
#include <functional>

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

    // The backend's clock when this frame began (after its wait).
    double frameRealtime() const { return frameRealtime_; }
    // The game time at which something happened at `realtime` on the backend's
    // clock, during the wait before this frame (an input event): this frame's
    // time less the scaled time since then. A device's events always fall in
    // that wait; one queued a frame late by a scripted player (it learnt of a
    // frame longer than the one before only once it had run) may fall in the
    // wait before the previous frame, and keeps its moment. Moments before
    // that count as where that wait began; NaN gives this frame's time.
    double GameTimeAt(double realtime) const;

    // Frames begun: 1 during the first frame.
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Frames per second the backend aims for; <= 0 lets the device decide (vsync).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Gaps up to this are closed smoothly; larger ones are caught up.
    static constexpr double kSmoothGap = 0.03;
    // The most a frame catches up beyond its own length.
    static constexpr double kMaxCatchUp = 4.0;
    // The part of a small gap closed per frame.
    static constexpr double kSmoothing = 0.2;
    // Installs the master clock for `owner`, replacing any other.
    void SetMasterClock(const void* owner, std::function<double()> clock);
    // Removes it if `owner` installed it.
    void ClearMasterClock(const void* owner);
    bool hasMasterClock() const { return static_cast<bool>(master_); }
    // Master clock less game time at the start of this frame, before the
    // correction (0 without a master).
    double masterGap() const { return masterGap_; }

    float maximumDeltaTime() const { return static_cast<float>(maximumDeltaTime_); }
    void SetMaximumDeltaTime(double seconds);

    // --- driven by the engine ---
    // Starts a frame that took `unscaledSeconds` (before the cap); returns the
    // number of fixed steps this frame runs.
    int BeginFrame(double unscaledSeconds);
    void SetFrameRealtime(double seconds) { frameRealtime_ = seconds; }
    void BeginFixedStep();
    void EndFixedStep();
    void SetClock(double (*now)(void*), void* context) {
        clock_ = now;
        clockContext_ = context;
    }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float previousUnscaledDeltaTime_ = 0.0f;
    double fixedDeltaTime_ = 1.0 / 120.0;
    float timeScale_ = 1.0f;
    double maximumDeltaTime_ = 1.0 / 3.0;
    int targetFrameRate_ = -1;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    double frameRealtime_ = 0.0;
    std::function<double()> master_;
    const void* masterOwner_ = nullptr;
    double masterGap_ = 0.0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    double (*clock_)(void*) = nullptr;
    void* clockContext_ = nullptr;
};

}  // namespace ac
