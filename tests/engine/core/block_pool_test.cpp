// The small-block pools behind scene objects, components, refs and routines.
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/world.h"

namespace ember::testing {
namespace {

TEST(BlockPool, BlocksAreAlignedApartAndWholeForEverySize) {
    BlockPool pool;
    struct Case {
        size_t size;
        int count;
    };
    // Across the grain, the largest pooled size, the general heap, and
    // enough of one size for several slabs.
    const Case cases[] = {{0, 3},
                          {1, 5},
                          {16, 40},
                          {17, 40},
                          {304, 2000},
                          {1024, 100},
                          {1025, 4},
                          {48, 20000},
                          // past the slabs that double, into those of a huge page
                          {512, 9000}};
    for (const Case& c : cases) {
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < c.count; ++i) {
            auto* b = static_cast<unsigned char*>(pool.allocate(c.size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % BlockPool::kGrain, 0u) << c.size;
            std::memset(b, i & 0xff, c.size);
            blocks.push_back(b);
        }
        // Each kept what was written into it: no two overlap.
        for (int i = 0; i < c.count; ++i)
            for (size_t k = 0; k < c.size; ++k)
                ASSERT_EQ(blocks[size_t(i)][k], i & 0xff) << c.size << " block " << i;
        for (unsigned char* b : blocks) pool.release(b, c.size);
    }
}

// Above the pooled sizes a block is kept by the power of two it was rounded
// up to, whole, and handed out again for any request of that power.
TEST(BlockPool, LargeBlocksAreKeptForTheNextRequestOfTheirSize) {
    BlockPool pool;
    auto* first = static_cast<unsigned char*>(pool.allocate(5000));
    std::memset(first, 1, 5000);
    pool.release(first, 5000);
    auto* again = static_cast<unsigned char*>(pool.allocate(8192));
    EXPECT_EQ(again, first);
    std::memset(again, 2, 8192);
    void* other = pool.allocate(5000);  // the kept one is taken
    EXPECT_NE(other, again);
    void* larger = pool.allocate(8193);
    std::memset(larger, 3, 8193);
    EXPECT_EQ(again[8191], 2);
    void* huge = pool.allocate(BlockPool::kLargestKept + 1);  // not kept: the heap's own
    pool.release(huge, BlockPool::kLargestKept + 1);
    pool.release(larger, 8193);
    pool.release(other, 5000);
    pool.release(again, 8192);
}

TEST(BlockPool, FreedBlocksComeBackInTheOrderTheyWereFreed) {
    BlockPool pool;
    std::vector<void*> built;
    for (int i = 0; i < 5000; ++i) built.push_back(pool.allocate(96));
    const size_t slabs = pool.slabCount();
    // Torn down in the order it was built ...
    for (void* b : built) pool.release(b, 96);
    // ... a second build gets the same blocks in the same order, so it walks
    // memory as the first one did, and needs no new slab.
    for (void* b : built) EXPECT_EQ(pool.allocate(96), b);
    EXPECT_EQ(pool.slabCount(), slabs);
    // Sizes that round to the same block share blocks.
    pool.release(built[7], 96);
    EXPECT_EQ(pool.allocate(81), built[7]);
    for (void* b : built) pool.release(b, 96);
}

TEST(BlockPool, QueueWrapsAroundWhileBlocksComeAndGo) {
    BlockPool pool;
    std::vector<void*> live;
    for (int i = 0; i < 100; ++i) live.push_back(pool.allocate(32));
    std::set<void*> known(live.begin(), live.end());
    // Free two, take one, many times over: the queue's start moves round the
    // ring, and every block handed out is one of ours and not already out.
    for (int round = 0; round < 1000 && live.size() > 2; ++round) {
        pool.release(live[0], 32);
        pool.release(live[1], 32);
        live.erase(live.begin(), live.begin() + 2);
        void* again = pool.allocate(32);
        EXPECT_TRUE(known.count(again));
        EXPECT_EQ(std::count(live.begin(), live.end(), again), 0);
        live.push_back(again);
    }
    for (void* b : live) pool.release(b, 32);
}

TEST(BlockPool, TakesBackBlocksMadeByAnotherPool) {
    BlockPool home;
    BlockPool other;
    std::vector<void*> foreign;
    for (int i = 0; i < 300; ++i) foreign.push_back(other.allocate(64));
    void* own = home.allocate(64);
    home.release(own, 64);
    // More come back to home than it ever made: its queue makes room.
    for (void* b : foreign) home.release(b, 64);
    EXPECT_EQ(home.allocate(64), own);
    for (void* b : foreign) EXPECT_EQ(home.allocate(64), b);
    // Each slab goes back to the pool that made it.
    for (void* b : foreign) other.release(b, 64);
    home.release(own, 64);
}

// Subsystems found by type, once per type, until the list changes.
struct Lamp : Subsystem {
    using Subsystem::Subsystem;
};
struct StreetLamp : Lamp {
    using Lamp::Lamp;
    int order() const override { return 20; }
};
struct PorchLamp : Lamp {
    using Lamp::Lamp;
    int order() const override { return 10; }
};
struct Siren : Subsystem {
    using Subsystem::Subsystem;
};

TEST(SubsystemLookup, FindsTheFirstOfATypeInRunningOrderAsTheListGrows) {
    World world;
    EXPECT_EQ(world.findSubsystem<Lamp>(), nullptr);
    StreetLamp& street = world.subsystem<StreetLamp>();
    EXPECT_EQ(world.findSubsystem<Lamp>(), &street);  // an absence is not kept
    EXPECT_EQ(&world.subsystem<StreetLamp>(), &street);
    EXPECT_EQ(world.findSubsystem<Siren>(), nullptr);
    // A porch lamp runs before the street lamp, so it is now the first Lamp.
    PorchLamp& porch = world.subsystem<PorchLamp>();
    EXPECT_EQ(world.findSubsystem<Lamp>(), &porch);
    EXPECT_EQ(world.findSubsystem<StreetLamp>(), &street);
    EXPECT_EQ(&world.subsystem<Lamp>(), &porch);
    Siren& siren = world.subsystem<Siren>();
    EXPECT_EQ(world.findSubsystem<Siren>(), &siren);
    EXPECT_EQ(world.findSubsystem<Lamp>(), &porch);
}

}  // namespace
}  // namespace ember::testing
