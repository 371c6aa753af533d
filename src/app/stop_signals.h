#pragma once

namespace ac {

// SIGINT and SIGTERM end the run after the frame in progress, with a save.
// Should that frame or the save not be done within kGraceMs (a frame that
// hangs, a store waiting on another program's lock), the process ends there
// all the same; a second signal ends it at once. One at a time, for the
// length of a run.
class StopSignals {
public:
    static constexpr int kGraceMs = 5000;

    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A signal came: the run loop ends after this frame.
    bool requested() const;
};

}  // namespace ac
