#pragma once
// The memory of an object's declared properties: one block for all of them, sized by
// what the objects of the class declared before, so a property costs no heap block
// (header, rounding, a call into the allocator) of its own. Payroll runs hold tens of
// thousands of objects of forty properties.
#include <cstddef>

namespace tarvelo {

class TPropertyArena {
public:
    TPropertyArena() = default;
    ~TPropertyArena() { Release(); }
    TPropertyArena(const TPropertyArena&) = delete;
    TPropertyArena& operator=(const TPropertyArena&) = delete;

    // Room for `bytes` more in one block (the class's usual need); nothing when there is.
    void Reserve(size_t bytes);
    void* Allocate(size_t size, size_t align) {
        // the usual case inline: room in the newest block, the allocator's alignment
        if (head_ && align <= 8) {
            const size_t start = (size_t(head_->used) + 7) & ~size_t(7);
            if (start + size <= head_->size) {
                head_->used = static_cast<unsigned>(start + size);
                return head_->Data() + start;
            }
        }
        return AllocateInNewBlock(size, align);
    }
    bool Owns(const void* block) const;
    size_t Used() const;  // bytes handed out, alignment included
    // Frees every block; whatever lived there must be destroyed already.
    void Release();

private:
    struct alignas(16) TChunk {
        TChunk* next;
        unsigned size;  // the data's bytes
        unsigned used;
        char* Data() { return reinterpret_cast<char*>(this + 1); }
        const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
    };
    void AddChunk(size_t bytes);
    void* AllocateInNewBlock(size_t size, size_t align);
    TChunk* head_ = nullptr;  // the newest block first
};

}  // namespace tarvelo
