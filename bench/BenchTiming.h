#pragma once
// How the benchmarks measure: medians of rounds, this thread's processor time and the
// process's page faults.
#include <algorithm>
#include <ctime>
#include <vector>

#include <sys/resource.h>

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

// Pages the process touched for the first time so far: each one a fault, which costs as
// much as a good part of what fills it (more on a virtual machine whose host backs the
// page only then); a step that takes fresh memory from the system pays them.
inline long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace tarvelo::bench
