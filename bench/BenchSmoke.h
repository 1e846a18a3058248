#pragma once
// Every benchmark accepts --smoke: a short run that proves it works.
#include <cstring>

namespace tarvelo::bench {

inline bool IsSmoke(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) return true;
    return false;
}

}  // namespace tarvelo::bench
