#include "engine/core/block_pool.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define EMBER_GENERAL_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMBER_GENERAL_HEAP_ONLY 1
#endif
#endif

namespace ember {
namespace {

// A size's first slab is small, so a world of ten objects costs little; each
// further one doubles, up to a size that keeps a slab off the page cache's
// scale but makes a world of a hundred thousand a few dozen slabs.
constexpr size_t kFirstSlabBytes = 16 * 1024;
constexpr size_t kLargestSlabBytes = 2 * 1024 * 1024;
// A slab of the largest size is one huge page where the system has them:
// a big world's passes walk a dozen slabs at once, and with small pages
// nearly every few objects of each would cost a page-table walk.
constexpr size_t kHugePage = 2 * 1024 * 1024;

// Smaller slabs start on a cache line, so that a block whose size is a
// multiple of one (a scene object's four) covers no more lines than it must.
constexpr size_t kCacheLine = 64;

void* newSlab(size_t bytes) {
    if (bytes % kHugePage != 0) return ::operator new(bytes, std::align_val_t(kCacheLine));
    void* slab = ::operator new(bytes, std::align_val_t(kHugePage));
#ifdef MADV_HUGEPAGE
    madvise(slab, bytes, MADV_HUGEPAGE);  // only advice: refused, the small pages do
#endif
    return slab;
}

void deleteSlab(void* slab, size_t bytes) {
    if (bytes % kHugePage != 0)
        ::operator delete(slab, std::align_val_t(kCacheLine));
    else
        ::operator delete(slab, std::align_val_t(kHugePage));
}
constexpr size_t kRingAhead = 32;  // entries: four cache lines

size_t roundUp(size_t size) {
    return (size + BlockPool::kGrain - 1) / BlockPool::kGrain * BlockPool::kGrain;
}

}  // namespace

BlockPool::~BlockPool() {
    for (FreeLarge*& list : large_)
        while (FreeLarge* block = list) {
            list = block->next;
            ::operator delete(block);
        }
    for (const Slab& slab : slabs_) deleteSlab(slab.memory, slab.bytes);
    for (SizeClass& c : classes_) delete[] c.ring;
}

bool BlockPool::growRing(SizeClass& c, size_t more) noexcept {
    auto* ring = new (std::nothrow) void*[c.capacity + more];
    if (!ring) return false;
    for (size_t i = 0; i < c.count; ++i) ring[i] = c.ring[(c.first + i) % c.capacity];
    delete[] c.ring;
    c.ring = ring;
    c.capacity += more;
    c.first = 0;
    return true;
}

void* BlockPool::refill(SizeClass& c, size_t blockSize) {
    if (c.nextSlabBytes == 0) c.nextSlabBytes = kFirstSlabBytes;
    const size_t bytes = std::max(c.nextSlabBytes, blockSize);
    const size_t blocks = bytes / blockSize;
    slabs_.reserve(slabs_.size() + 1);
    char* slab = static_cast<char*>(newSlab(bytes));
    if (!growRing(c, blocks)) {
        deleteSlab(slab, bytes);
        throw std::bad_alloc();
    }
    c.nextSlabBytes = std::min(c.nextSlabBytes * 2, kLargestSlabBytes);
    slabs_.push_back({slab, bytes});
    c.fresh = slab + blockSize;
    c.end = slab + blocks * blockSize;
    return slab;
}

void* BlockPool::allocateLarge(size_t size) {
    const size_t bytes = std::bit_ceil(size);
    if (bytes > kLargestKept || bytes < size) return ::operator new(size);
    FreeLarge*& list = large_[std::countr_zero(bytes)];
    if (FreeLarge* block = list) {
        list = block->next;
        return block;
    }
    return ::operator new(bytes);
}

void BlockPool::releaseLarge(void* block, size_t size) noexcept {
    const size_t bytes = std::bit_ceil(size);
    if (bytes > kLargestKept || bytes < size) {
        ::operator delete(block);
        return;
    }
    FreeLarge*& list = large_[std::countr_zero(bytes)];
    list = new (block) FreeLarge{list};
}

void* BlockPool::allocate(size_t size) {
    if (size > kLargest) return allocateLarge(size);
    const size_t blockSize = roundUp(size ? size : 1);
    SizeClass& c = classes_[blockSize / kGrain - 1];
    void* b;
    if (c.count > 0) {
        b = c.ring[c.first];
        if (++c.first == c.capacity) c.first = 0;
        --c.count;
    } else if (c.fresh != c.end) {
        b = c.fresh;
        c.fresh += blockSize;
    } else {
        b = refill(c, blockSize);
    }
    // The next block of this size is asked for now, so that the caller's
    // writes into it, next time, do not wait on memory; and the queue a
    // few lines on, which is read too slowly for the hardware to follow.
    if (c.count > 0) {
        size_t ahead = c.first + kRingAhead;
        if (ahead >= c.capacity) ahead -= c.capacity;
        if (ahead < c.capacity) __builtin_prefetch(c.ring + ahead);
    }
    const char* next = c.count > 0 ? static_cast<const char*>(c.ring[c.first]) : c.fresh;
    if (next && next != c.end)
        for (size_t line = 0; line < blockSize && line < 4 * 64; line += 64)
            __builtin_prefetch(next + line, 1);
    return b;
}

void BlockPool::release(void* block, size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        releaseLarge(block, size);
        return;
    }
    SizeClass& c = classes_[roundUp(size ? size : 1) / kGrain - 1];
    // Only a block made by another thread's pool can find the ring full;
    // should there be no memory for more room, that one block is let go of.
    if (c.count == c.capacity && !growRing(c, std::max<size_t>(c.capacity, 64))) return;
    // To the back of the queue: blocks are reused in the order they came
    // back, which for a torn-down world is the order it was built in.
    size_t at = c.first + c.count;
    if (at >= c.capacity) at -= c.capacity;
    c.ring[at] = block;
    ++c.count;
}

#ifdef EMBER_GENERAL_HEAP_ONLY

void* smallAllocate(size_t size) {
    return ::operator new(size);
}

void smallRelease(void* block, size_t) noexcept {
    ::operator delete(block);
}

#else

namespace {

// Each thread's pool lives as long as the process (blocks of it may outlive
// the thread); the list keeps every one reachable.
BlockPool& makeThreadPool() {
    static std::mutex lock;
    static std::vector<BlockPool*>* all = new std::vector<BlockPool*>();
    auto* pool = new BlockPool();
    std::lock_guard<std::mutex> guard(lock);
    all->push_back(pool);
    return *pool;
}

thread_local BlockPool* threadPool = nullptr;

BlockPool& pool() {
    if (!threadPool) threadPool = &makeThreadPool();
    return *threadPool;
}

}  // namespace

void* smallAllocate(size_t size) {
    return pool().allocate(size);
}

void smallRelease(void* block, size_t size) noexcept {
    pool().release(block, size);
}

#endif

}  // namespace ember
