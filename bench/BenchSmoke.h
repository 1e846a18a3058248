#pragma once
// Every benchmark accepts --smoke: a short run that proves it works.
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarvelo::bench {

inline bool IsSmoke(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) return true;
    return false;
}

// The number of rounds of a benchmark that repeats its figures: --rounds=N, else `full`.
inline int RoundsArgument(int argc, char** argv, int full) {
    int rounds = full;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    return rounds;
}

}  // namespace tarvelo::bench
