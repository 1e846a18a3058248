/*
 * Hands out memory from a list of malloc blocks by moving an offset forward; single pieces are not
 * given back, Release frees all blocks together. Allocate serves from the newest block and falls
 * back to AllocateInNewBlock, which adds one through AddChunk. Calling Reserve first lets later
 * allocations share one block.
 */
#include "Framework/Core/PropertyArena.h"

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace tarvelo {

namespace {
// A class's first object does not know its need yet: blocks of this size, then as asked.
constexpr size_t kFirstChunk = 1024;
}  // namespace

void TPropertyArena::AddChunk(size_t bytes) {
    // size and used are unsigned, so a larger count would be cut when stored; the subtraction
    // leaves room for the header.
    if (bytes > std::numeric_limits<unsigned>::max() - sizeof(TChunk)) throw std::bad_alloc();
    static_assert(alignof(TChunk) <= alignof(std::max_align_t));  // malloc's alignment serves
    auto* chunk = static_cast<TChunk*>(std::malloc(sizeof(TChunk) + bytes));
    if (!chunk) throw std::bad_alloc();
    chunk->next = head_;
    chunk->size = static_cast<unsigned>(bytes);
    chunk->used = 0;
    head_ = chunk;
}

void TPropertyArena::Reserve(size_t bytes) {
    if (bytes == 0 || (head_ && head_->size - head_->used >= bytes)) return;
    // The rest of the older block stays unused, since allocation looks only at head_.
    AddChunk(bytes);
}

void* TPropertyArena::AllocateInNewBlock(size_t size, size_t align) {
    // blocks start on the allocator's alignment; properties need no more than that
    if (align < 8) align = 8;
    if (align > alignof(TChunk)) throw std::bad_alloc();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (head_) {
            // Rounds up to the alignment: used 20 with align 8 gives 27 / 8 * 8 = 24.
            const size_t start = (head_->used + align - 1) / align * align;
            if (start + size <= head_->size) {
                head_->used = static_cast<unsigned>(start + size);
                return head_->Data() + start;
            }
        }
        AddChunk(size + align > kFirstChunk ? size + align : kFirstChunk);
    }
    throw std::bad_alloc();
}

bool TPropertyArena::Owns(const void* block) const {
    const char* b = static_cast<const char*>(block);
    for (const TChunk* c = head_; c; c = c->next)
        if (b >= c->Data() && b < c->Data() + c->size) return true;
    return false;
}

size_t TPropertyArena::Used() const {
    size_t used = 0;
    for (const TChunk* c = head_; c; c = c->next) used += c->used;
    return used;
}

void TPropertyArena::Release() {
    while (head_) {
        // Read before the free, which takes the link away with the block.
        TChunk* next = head_->next;
        std::free(head_);
        head_ = next;
    }
}

}  // namespace tarvelo
