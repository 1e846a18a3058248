#include "Platform/Base/HeapPages.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace tarvelo {

namespace {

constexpr const char* kVariable = "GLIBC_TUNABLES";
constexpr std::string_view kTunable = "glibc.malloc.hugetlb";

// A small file of the system's, whole (empty when it cannot be read).
std::string ReadSmallFile(const char* path) {
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// A debugger or tracer follows this process (gdb, strace), valgrind runs it, or the
// system's loader was started by hand with the program as its argument: the new start
// would leave them behind (/proc/self/exe is then valgrind or the loader).
bool RunByAnother() {
    if (getauxval(AT_BASE) == 0) return true;  // no loader of its own: the loader is the program
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "vgpreload")) return true;
    const std::string status = ReadSmallFile("/proc/self/status");
    const size_t at = status.find("TracerPid:");
    if (at == std::string::npos) return false;
    const size_t value = status.find_first_not_of(" \t", at + std::strlen("TracerPid:"));
    return value != std::string::npos && status[value] != '0';
}

}  // namespace

std::optional<std::string> TunablesForHugePages(const char* current, std::string_view thpModes) {
    if (thpModes.find("[madvise]") == std::string_view::npos) return std::nullopt;
    const std::string_view tunables = current ? current : "";
    // the tunables are "name=value" pairs joined by ':'
    for (size_t start = 0; start <= tunables.size();) {
        size_t end = tunables.find(':', start);
        if (end == std::string_view::npos) end = tunables.size();
        const std::string_view pair = tunables.substr(start, end - start);
        if (pair.substr(0, pair.find('=')) == kTunable) return std::nullopt;
        start = end + 1;
    }
    std::string result(tunables);
    if (!result.empty()) result += ':';
    result += kTunable;
    result += "=1";
    return result;
}

// Measured on two cores of a virtual machine, medians of five rounds: a 2,000-employee
// generation 49,319 -> 1,777 page faults and 1,373 -> 857 ms, a 200-slip run's read
// 5,393 -> 86 faults and 170 -> 87 ms; at 10,000 employees the first generation 24.6
// -> 0.8 faults and 1.09 -> 0.72 ms per employee, peak memory unchanged. The second start
// costs a start's loading again (17 ms for a tool).
void UseHugePagesForHeap(char** argv) {
    if (!argv || !argv[0]) return;
    const char* current = std::getenv(kVariable);
    const std::optional<std::string> tunables =
        TunablesForHugePages(current, ReadSmallFile("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!tunables || RunByAnother()) return;
    const std::string previous = current ? current : "";
    if (::setenv(kVariable, tunables->c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // still here: the start goes on as it was
    if (current)
        ::setenv(kVariable, previous.c_str(), 1);
    else
        ::unsetenv(kVariable);
}

}  // namespace tarvelo
