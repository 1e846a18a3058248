#pragma once
// How the benchmarks measure: medians of rounds, and this thread's processor time.
#include <algorithm>
#include <ctime>
#include <vector>

namespace tarvelo::bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// This thread's processor time in ms: on a machine others share, wall times swing with
// their load; this much less.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace tarvelo::bench
