// A small program for the heap pages test: started as a tool is, it tells what its start
// left it with. Prints its process id, GLIBC_TUNABLES ("-" when unset), each argument's
// bytes in hex, and whether the allocator asked huge pages for its heap (after taking
// 16 MB of it in blocks small enough to come from the heap itself).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Base/HeapPages.h"

namespace {

// Whether a mapping of the heap carries the huge page advice ("hg" among its VmFlags).
bool HeapAdvised() {
    std::ifstream smaps("/proc/self/smaps");
    bool inHeap = false;
    for (std::string line; std::getline(smaps, line);) {
        // a mapping's line starts with its range ("55d0c0a00000-55d0c0a21000 rw-p ...")
        if (line.substr(0, line.find(' ')).find('-') != std::string::npos) {
            inHeap = line.size() >= 6 && line.compare(line.size() - 6, 6, "[heap]") == 0;
        } else if (inHeap && line.rfind("VmFlags:", 0) == 0 && (line + ' ').find(" hg ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    std::vector<char*> blocks;
    for (int i = 0; i < 256; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(64 * 1024)));
        std::memset(blocks.back(), 1, 64 * 1024);
    }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("pid %ld\n", static_cast<long>(getpid()));
    std::printf("tunables %s\n", tunables ? tunables : "-");
    for (int i = 1; i < argc; ++i) {
        std::printf("argument ");
        for (const char* c = argv[i]; *c; ++c) std::printf("%02x", static_cast<unsigned char>(*c));
        std::printf("\n");
    }
    std::printf("heap advised %s\n", HeapAdvised() ? "yes" : "no");
    for (char* block : blocks) std::free(block);
    return 0;
}
