#pragma once
// Small timing helpers shared by the timed drivers in bench/.

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ac::bench {

// CPU seconds used so far on `clock` (CLOCK_THREAD_CPUTIME_ID or
// CLOCK_PROCESS_CPUTIME_ID).
inline double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The p-th quantile (0..1) of the samples, nearest rank.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(
        std::min<double>(static_cast<double>(v.size() - 1), p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace ac::bench
