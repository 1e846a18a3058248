#include "Framework/Core/ObjectMemory.h"

#include <sys/mman.h>

#include <cerrno>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace tarvelo::objectmemory {

namespace {

// Size classes: 16-byte steps up to 1 KB, 64 up to 8 KB, 512 up to 64 KB.
constexpr size_t kSmallStep = 16, kSmallMax = 1024;
constexpr size_t kMediumStep = 64, kMediumMax = 8192;
constexpr size_t kLargeStep = 512;
constexpr int kSmallClasses = kSmallMax / kSmallStep;
constexpr int kMediumClasses = (kMediumMax - kSmallMax) / kMediumStep;
constexpr int kLargeClasses = (kLargestBlock - kMediumMax) / kLargeStep;
constexpr int kClasses = kSmallClasses + kMediumClasses + kLargeClasses;

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kRegionBytes = size_t(64) << 20;  // address space; only touched steps count
// A thread takes blocks from the shared lists in batches of about this many bytes.
constexpr size_t kBatchBytes = 32 * 1024;
// The steps of a region after the one being carved that are made ready beforehand, and
// the most threads that make them ready (one alone fell behind a run's generation).
constexpr size_t kLeadSteps = 4;
constexpr unsigned kPopulators = 2;

int ClassOf(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes <= kSmallMax) return static_cast<int>((bytes + kSmallStep - 1) / kSmallStep) - 1;
    if (bytes <= kMediumMax) return kSmallClasses + static_cast<int>((bytes - kSmallMax + kMediumStep - 1) / kMediumStep) - 1;
    return kSmallClasses + kMediumClasses + static_cast<int>((bytes - kMediumMax + kLargeStep - 1) / kLargeStep) - 1;
}

size_t SizeOfClass(int c) {
    if (c < kSmallClasses) return size_t(c + 1) * kSmallStep;
    c -= kSmallClasses;
    if (c < kMediumClasses) return kSmallMax + size_t(c + 1) * kMediumStep;
    c -= kMediumClasses;
    return kMediumMax + size_t(c + 1) * kLargeStep;
}

unsigned BatchOf(int c) {
    const size_t n = kBatchBytes / SizeOfClass(c);
    return n < 1 ? 1 : n > 64 ? 64 : static_cast<unsigned>(n);
}

struct TFreeBlock {
    TFreeBlock* next;
};

// Makes the next steps of a region ready on threads of their own: the system clears a
// fresh huge page on its first touch, which costs the thread that makes objects as much
// as making them (more on a virtual machine, whose host may have to back the page
// first, several times slower than clearing it; threads side by side do it faster).
// Steps are only asked for once they are counted as taken from the system.
class TPopulator {
public:
    void Ask(char* from, char* to) {
        if (from >= to || off_.load(std::memory_order_relaxed)) return;
        {
            std::lock_guard lock(mutex_);
            for (char* step = from; step < to; step += kHugePage)
                asked_.emplace_back(step, to - step < static_cast<std::ptrdiff_t>(kHugePage) ? to : step + kHugePage);
            // one more thread while steps wait and fewer than the most run
            if (threads_ < kPopulators && asked_.size() > idle_) {
                try {
                    std::thread([this] { Run(); }).detach();
                    ++threads_;
                } catch (...) {
                    if (threads_ == 0) {
                        off_ = true;  // no thread: the steps fault on first touch as before
                        asked_.clear();
                        return;
                    }
                }
            }
        }
        wake_.notify_all();
    }

private:
    void Run() {
        for (;;) {
            std::pair<char*, char*> range;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                wake_.wait(lock, [this] { return !asked_.empty(); });
                --idle_;
                range = asked_.front();
                asked_.pop_front();
            }
#ifdef MADV_POPULATE_WRITE
            if (madvise(range.first, static_cast<size_t>(range.second - range.first), MADV_POPULATE_WRITE) != 0 &&
                errno == EINVAL)
                off_ = true;  // an older system: nothing to do
#else
            off_ = true;
#endif
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<char*, char*>> asked_;
    unsigned threads_ = 0;
    size_t idle_ = 0;
    std::atomic<bool> off_{false};
};

TPopulator& Populator() {
    static auto* populator = new TPopulator;  // never destroyed: its thread may still run
    return *populator;
}

// The blocks every thread shares: the free lists and the region being carved.
struct TShared {
    std::mutex mutex;
    TFreeBlock* lists[kClasses] = {};
    char* next = nullptr;
    char* end = nullptr;
    char* counted = nullptr;  // the counted steps of the region end here
    std::atomic<size_t> fromSystem{0};
    // the region after this one, mapped when this one is nearly carved, its first
    // steps made ready: the next carving thread does not start on fresh pages
    char* following = nullptr;
    char* followingCounted = nullptr;

    // A region of address space; none when the system refuses.
    static char* MapRegion() {
        // over-reserve so the region starts on a huge page
        const size_t reserve = kRegionBytes + kHugePage;
        void* m = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m == MAP_FAILED) return nullptr;
        const auto base = reinterpret_cast<uintptr_t>(m);
        const uintptr_t start = (base + kHugePage - 1) & ~(kHugePage - 1);
        if (start > base) munmap(m, start - base);
        const uintptr_t tail = base + reserve - (start + kRegionBytes);
        if (tail > 0) munmap(reinterpret_cast<void*>(start + kRegionBytes), tail);
        madvise(reinterpret_cast<void*>(start), kRegionBytes, MADV_HUGEPAGE);  // a hint: fine if refused
        return reinterpret_cast<char*>(start);
    }

    void NewRegion() {
        if (following) {
            next = following;
            counted = followingCounted;
            following = followingCounted = nullptr;
        } else {
            char* start = MapRegion();
            if (!start) throw std::bad_alloc();
            next = counted = start;
        }
        end = next + kRegionBytes;
    }

    // Up to `count` fresh blocks of `size`, linked; at least one. `ready` is what the
    // populator is to make ready now (after the lock).
    TFreeBlock* Carve(size_t size, unsigned count, unsigned& carved, std::pair<char*, char*> (&ready)[2]) {
        if (static_cast<size_t>(end - next) < size) NewRegion();
        const size_t room = static_cast<size_t>(end - next) / size;
        if (count > room) count = static_cast<unsigned>(room);
        char* first = next;
        next += size * count;
        // the steps carved into, and those ahead of them
        const size_t ahead = static_cast<size_t>(end - next) < kLeadSteps * kHugePage
                                 ? static_cast<size_t>(end - next)
                                 : kLeadSteps * kHugePage;
        if (counted < next + ahead) {
            char* const from = counted;
            while (counted < next + ahead) {
                counted += kHugePage;
                fromSystem.fetch_add(kHugePage, std::memory_order_relaxed);
            }
            // the step being carved now is the carving thread's own to touch
            char* const carvedStep = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(next) & ~(kHugePage - 1));
            ready[0] = {from > carvedStep + kHugePage ? from : carvedStep + kHugePage, counted};
            if (ready[0].first >= ready[0].second) ready[0] = {};
            if (ahead < kLeadSteps * kHugePage && !following) {
                following = MapRegion();
                if (following) {
                    followingCounted = following + kLeadSteps * kHugePage;
                    fromSystem.fetch_add(kLeadSteps * kHugePage, std::memory_order_relaxed);
                    ready[1] = {following, followingCounted};
                }
            }
        }
        for (unsigned i = 0; i + 1 < count; ++i)
            reinterpret_cast<TFreeBlock*>(first + i * size)->next = reinterpret_cast<TFreeBlock*>(first + (i + 1) * size);
        reinterpret_cast<TFreeBlock*>(first + (count - 1) * size)->next = nullptr;
        carved = count;
        return reinterpret_cast<TFreeBlock*>(first);
    }
};

TShared& Shared() {
    static TShared* shared = new TShared;  // never destroyed: objects may go after static destructors
    return *shared;
}

// Each thread keeps some free blocks of each class without the lock.
struct TThreadCache {
    TFreeBlock* heads[kClasses];
    unsigned counts[kClasses];
};
thread_local TThreadCache tCache;  // plain storage: still readable while the thread ends
thread_local unsigned char tCacheState = 0;  // 0 not used yet, 1 in use, 2 handed back

void GiveBack(int c, TFreeBlock* first, TFreeBlock* last) {
    TShared& shared = Shared();
    std::lock_guard lock(shared.mutex);
    last->next = shared.lists[c];
    shared.lists[c] = first;
}

void HandBackCache() {
    for (int c = 0; c < kClasses; ++c) {
        TFreeBlock* first = tCache.heads[c];
        if (!first) continue;
        TFreeBlock* last = first;
        while (last->next) last = last->next;
        GiveBack(c, first, last);
        tCache.heads[c] = nullptr;
        tCache.counts[c] = 0;
    }
    tCacheState = 2;
}

struct TCacheOwner {
    bool live = false;
    ~TCacheOwner() {
        if (live) HandBackCache();
    }
};
thread_local TCacheOwner tCacheOwner;

TThreadCache* Cache() {
    if (tCacheState == 1) return &tCache;
    if (tCacheState == 2) return nullptr;  // the thread is ending
    tCacheOwner.live = true;  // its destructor hands the blocks back
    tCacheState = 1;
    return &tCache;
}

void* Refill(int c, TThreadCache* cache) {
    const size_t size = SizeOfClass(c);
    const unsigned want = cache ? BatchOf(c) : 1;
    TShared& shared = Shared();
    TFreeBlock* first = nullptr;
    unsigned got = 0;
    std::pair<char*, char*> ready[2]{};
    {
        std::lock_guard lock(shared.mutex);
        TFreeBlock* list = shared.lists[c];
        if (list) {
            first = list;
            TFreeBlock* last = list;
            got = 1;
            while (got < want && last->next) {
                last = last->next;
                ++got;
            }
            shared.lists[c] = last->next;
            last->next = nullptr;
        } else {
            first = shared.Carve(size, want, got, ready);
        }
    }
    for (const auto& [from, to] : ready)
        if (from) Populator().Ask(from, to);
    if (cache && got > 1) {
        cache->heads[c] = first->next;
        cache->counts[c] = got - 1;
    }
    return first;
}

}  // namespace

void* Allocate(size_t bytes) {
    if (bytes > kLargestBlock) {
        void* block = std::malloc(bytes);
        if (!block) throw std::bad_alloc();
        return block;
    }
    const int c = ClassOf(bytes);
    TThreadCache* cache = Cache();
    if (cache) {
        if (TFreeBlock* block = cache->heads[c]) {
            cache->heads[c] = block->next;
            --cache->counts[c];
            return block;
        }
    }
    return Refill(c, cache);
}

void Free(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargestBlock) {
        std::free(block);
        return;
    }
    const int c = ClassOf(bytes);
    auto* freed = static_cast<TFreeBlock*>(block);
    TThreadCache* cache = Cache();
    if (!cache) {
        freed->next = nullptr;
        GiveBack(c, freed, freed);
        return;
    }
    freed->next = cache->heads[c];
    cache->heads[c] = freed;
    // a thread that frees what others made hands the surplus back
    const unsigned batch = BatchOf(c);
    if (++cache->counts[c] > 2 * batch) {
        TFreeBlock* first = cache->heads[c];
        TFreeBlock* last = first;
        for (unsigned i = 1; i < batch; ++i) last = last->next;
        cache->heads[c] = last->next;
        cache->counts[c] -= batch;
        GiveBack(c, first, last);
    }
}

size_t BlockSize(size_t bytes) { return bytes > kLargestBlock ? bytes : SizeOfClass(ClassOf(bytes)); }

size_t BytesFromSystem() { return Shared().fromSystem.load(std::memory_order_relaxed); }

}  // namespace tarvelo::objectmemory
