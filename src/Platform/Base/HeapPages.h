#pragma once
// The heap on transparent huge pages: the first time a process touches a page of fresh
// memory costs a fault, and a payroll run takes hundreds of megabytes fresh (on a
// virtual machine each fault is dearer still). glibc's allocator asks for huge pages for
// its heap when GLIBC_TUNABLES says glibc.malloc.hugetlb=1, read only as the process
// starts; so the process starts itself again with it, once, before anything else.
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// First in main() of the program, every tool, benchmark and test runner, with main's own
// argv (untouched): when the start should change, the process becomes the same program
// with the same arguments, descriptors and process id, the tunable added to its
// environment; otherwise (or when that fails) it returns and the program goes on as is.
void UseHugePagesForHeap(char** argv);

// The GLIBC_TUNABLES a start with the heap on huge pages needs, given the current one
// (null when unset) and the system's transparent huge page modes
// (/sys/kernel/mm/transparent_hugepage/enabled, e.g. "always [madvise] never"); nothing
// when the start stays as it is: the tunable already named (by this process's own
// earlier start or by whoever started it), or a mode other than "madvise" ("always"
// gives huge pages anyway, "never" none at all).
std::optional<std::string> TunablesForHugePages(const char* current, std::string_view thpModes);

}  // namespace tarvelo
