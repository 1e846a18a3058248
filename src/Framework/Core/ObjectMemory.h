#pragma once
// Memory for the blocks of business objects (the objects, their property blocks and
// property lists). A payroll run makes and frees tens of thousands of objects: taken
// from the heap, every fresh 4 KB page costs a page fault, and the heap gives pages back
// to the system when the run's objects go, so the next run faults on them again. Here
// the blocks come from large regions on transparent huge pages, are handed out by size
// class and, once freed, are kept for the next block of their size.
// Any thread may take a block and any thread may free it.
#include <cstddef>
#include <new>

namespace tarvelo {

namespace objectmemory {

// Blocks up to this size come from the regions; larger ones from malloc.
constexpr size_t kLargestBlock = 65536;

// A block of at least `bytes` (aligned to 16); throws std::bad_alloc.
void* Allocate(size_t bytes);
// `bytes` is the size the block was asked with.
void Free(void* block, size_t bytes) noexcept;
// What a block asked with `bytes` can hold (its size class).
size_t BlockSize(size_t bytes);
// Bytes of the regions touched so far or made ready ahead of use (in steps of a huge
// page): what the regions take from the system, free blocks included. Blocks above
// kLargestBlock are malloc's.
size_t BytesFromSystem();

}  // namespace objectmemory

// For standard containers whose storage belongs with the objects.
template <class T>
struct TObjectAllocator {
    using value_type = T;
    TObjectAllocator() noexcept = default;
    template <class U>
    TObjectAllocator(const TObjectAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > kMaxCount) throw std::bad_array_new_length();
        return static_cast<T*>(objectmemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* block, size_t n) noexcept { objectmemory::Free(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const TObjectAllocator<U>&) const noexcept {
        return true;
    }

private:
    static constexpr size_t kMaxCount = static_cast<size_t>(-1) / 2 / sizeof(T);
};

}  // namespace tarvelo
