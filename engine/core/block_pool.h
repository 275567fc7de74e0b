#pragma once
// Small fixed-size blocks for what the world makes by the thousand: scene
// objects, components, the lives behind refs, routines and their frames.
//
// A big world is built and torn down in one go. Through the general heap its
// ten-odd small allocations per behaviour end up scattered, and freeing them
// merges and splits free chunks all over memory that no longer fits in any
// cache. Here each size has its own slabs, blocks are handed out in slab
// order and come back to the end of their size's queue, so a world built
// after another one reuses the blocks in the order they were freed: building
// and tearing down both walk memory forward. Slabs are kept for the run.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace ember {

class BlockPool {
  public:
    // Sizes are rounded up to the grain, which is also every block's alignment.
    static constexpr size_t kGrain = 16;
    // Larger requests are rounded up to a power of two and kept, once
    // freed, for the next request of that size: a big world's lists grow by
    // doubling, and through the general heap each world would take its
    // memory from the system anew and hand it back at its end.
    static constexpr size_t kLargest = 1024;
    // Beyond this, straight to the general heap and back.
    static constexpr size_t kLargestKept = size_t(64) << 20;

    BlockPool() = default;
    // Gives the slabs back; every block must have been released.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate(size_t size);
    // size is the one given to allocate (rounding is done here).
    void release(void* block, size_t size) noexcept;
    size_t slabCount() const { return slabs_.size(); }

  private:
    struct SizeClass {
        // Freed blocks, oldest first, in a ring with room for every block
        // of this size, so releasing never allocates. Handing one out reads
        // only the ring, never the (cold) block itself.
        void** ring = nullptr;
        size_t capacity = 0;
        size_t first = 0;
        size_t count = 0;
        char* fresh = nullptr;  // never handed out, up to end
        char* end = nullptr;
        size_t nextSlabBytes = 0;
    };
    static constexpr size_t kClasses = kLargest / kGrain;
    void* refill(SizeClass& c, size_t blockSize);
    static bool growRing(SizeClass& c, size_t more) noexcept;
    void* allocateLarge(size_t size);
    void releaseLarge(void* block, size_t size) noexcept;

    SizeClass classes_[kClasses];
    // Freed large blocks by the power of two of their size, chained
    // through their first bytes.
    struct FreeLarge {
        FreeLarge* next;
    };
    static constexpr size_t kLargeClasses = 64;
    FreeLarge* large_[kLargeClasses] = {};
    struct Slab {
        void* memory;
        size_t bytes;
    };
    std::vector<Slab> slabs_;
};

// The calling thread's pool (a block may be released on another thread; it
// then joins that thread's queue). Under AddressSanitizer these go to the
// general heap, so every object is checked, and leak-checked, on its own.
void* smallAllocate(size_t size);
void smallRelease(void* block, size_t size) noexcept;

// For allocate_shared and containers.
template <class T>
struct SmallAllocator {
    using value_type = T;
    SmallAllocator() = default;
    template <class U>
    SmallAllocator(const SmallAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(smallAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { smallRelease(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SmallAllocator<U>&) const noexcept {
        return true;
    }
};

// A list whose blocks come from the pools, small ones and large ones alike.
template <class T>
using PoolVector = std::vector<T, SmallAllocator<T>>;

// Gives a class (and its subclasses) allocation from the small pools. With a
// virtual destructor the sized delete gets the size of the whole object.
#define EMBER_SMALL_BLOCKS                                                           \
    static void* operator new(std::size_t size) {                                    \
        return ::ember::smallAllocate(size);                                         \
    }                                                                                \
    static void operator delete(void* p, std::size_t size) noexcept {                \
        ::ember::smallRelease(p, size);                                              \
    }                                                                                \
    static void* operator new(std::size_t size, std::align_val_t a) {                \
        return ::operator new(size, a);                                              \
    }                                                                                \
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { \
        ::operator delete(p, a);                                                     \
    }                                                                                \
    static void* operator new(std::size_t, void* where) noexcept {                   \
        return where;                                                                \
    }                                                                                \
    static void operator delete(void*, void*) noexcept {}

}  // namespace ember
