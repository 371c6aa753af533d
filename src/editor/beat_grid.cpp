/*
 * Converts between tempo, grid steps and song time, and words the cursor's place for the editor. A
 * step length of 0 stands for a grid without usable steps; StepSeconds produces it, and
 * NearestStep and CursorReadout check for it before they divide.
 */
#include "editor/beat_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ac {

float BpmFromSecondsPerBeat(float secondsPerBeat) {
    return secondsPerBeat > 0.0f && std::isfinite(secondsPerBeat) ? 60.0f / secondsPerBeat : 0.0f;
}

float SecondsPerBeatFromBpm(float bpm) { return bpm > 0.0f && std::isfinite(bpm) ? 60.0f / bpm : 0.0f; }

double StepSeconds(float secondsPerBeat, float subdivisions) {
    const double step = static_cast<double>(secondsPerBeat) / static_cast<double>(subdivisions);
    // Zero subdivisions give infinity or NaN, and each fails one of these tests.
    return step > 0.0 && std::isfinite(step) ? step : 0.0;
}

int NearestStep(double seconds, double stepSeconds) {
    if (!(stepSeconds > 0.0) || !std::isfinite(seconds)) return 0;
    const double step = std::round(seconds / stepSeconds);
    // Converting a double beyond int's range is undefined, so the step is bounded before the cast.
    constexpr double kMax = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(step, -kMax, kMax));
}

float NextSnap(float subdivisions, int direction) {
    if (direction >= 0) {
        for (float snap : kSnapCycle) {
            // Strictly greater, so a value on the cycle moves on: 4 gives 6, 5 also gives 6, and
            // 16 finds nothing and wraps to 1.
            if (snap > subdivisions) return snap;
        }
        return kSnapCycle.front();
    }
    for (auto it = kSnapCycle.rbegin(); it != kSnapCycle.rend(); ++it) {
        if (*it < subdivisions) return *it;
    }
    return kSnapCycle.back();
}

std::string SnapName(float subdivisions) {
    char text[48];
    for (float snap : kSnapCycle) {
        if (snap != subdivisions) continue;
        const int notes = static_cast<int>(snap) * kBeatsPerMeasure;
        // The tens digit keeps 12 as "12ths", while 32 becomes "32nds".
        const char* suffix = notes % 100 / 10 != 1 && notes % 10 == 2 ? "nds" : "ths";
        std::snprintf(text, sizeof text, "%d%s", notes, suffix);
        return text;
    }
    std::snprintf(text, sizeof text, "%g steps per beat", static_cast<double>(subdivisions));
    return text;
}

std::string CursorReadout(double seconds, float secondsPerBeat, float subdivisions) {
    char text[160];
    const double step = StepSeconds(secondsPerBeat, subdivisions);
    if (step <= 0.0) {
        std::snprintf(text, sizeof text, "Time %.3f s | no beat grid", seconds);
        return text;
    }
    const int steps = NearestStep(seconds, step);
    const int perBeat = std::max(1, static_cast<int>(std::lround(subdivisions)));
    // At 0.5 s per beat and 4 subdivisions, 3.25 s is step 26: 6 whole beats and 2 steps, shown as
    // measure 2 beat 3 +2/4.
    const int beats = steps / perBeat;
    std::snprintf(text, sizeof text, "Time %.3f s | Measure %d beat %d +%d/%d | %.4g BPM | Snap %s", seconds,
                  beats / kBeatsPerMeasure + 1, beats % kBeatsPerMeasure + 1, steps % perBeat, perBeat,
                  static_cast<double>(BpmFromSecondsPerBeat(secondsPerBeat)), SnapName(subdivisions).c_str());
    return text;
}

}  // namespace ac
