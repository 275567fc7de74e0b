// The short list behind a scene object's children and components, checked
// against std::vector under the same edits, with elements that own memory.
#include "engine/core/compact_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ember::testing {
namespace {

// Counts the live ones, so a lost or doubled destructor shows.
struct Tracked {
    static int alive;
    int value;
    explicit Tracked(int v) : value(v) { ++alive; }
    ~Tracked() { --alive; }
};
int Tracked::alive = 0;

std::vector<int> valuesOf(const CompactList<std::unique_ptr<Tracked>>& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(p->value);
    return out;
}

TEST(CompactList, MatchesAVectorThroughGrowthErasureAndClearing) {
    // An edit: append `append` values, then erase [from, to) of what there is.
    struct Edit {
        int append;
        size_t from, to;
    };
    const Edit edits[] = {
        {1, 0, 0},    // the first block
        {4, 0, 1},    // growth past a few doublings; erase at the front
        {0, 2, 3},    // in the middle
        {9, 10, 12},  // at the back, after growing again
        {0, 0, 0},    // an empty range erases nothing
        {40, 3, 30},  // a long run
    };
    CompactList<std::unique_ptr<Tracked>> list;
    std::vector<int> expected;
    int next = 0;
    for (const Edit& e : edits) {
        for (int i = 0; i < e.append; ++i) {
            list.push_back(std::make_unique<Tracked>(next));
            expected.push_back(next++);
        }
        list.erase(list.begin() + e.from, list.begin() + e.to);
        expected.erase(expected.begin() + long(e.from), expected.begin() + long(e.to));
        EXPECT_EQ(valuesOf(list), expected);
        EXPECT_EQ(Tracked::alive, int(expected.size()));
        ASSERT_EQ(list.size(), expected.size());
        if (!expected.empty()) {
            EXPECT_EQ(list.back()->value, expected.back());
        }
    }
    // The erase-remove form the world uses to take one element out.
    Tracked* odd = list[1].get();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::unique_ptr<Tracked>& p) { return p.get() == odd; }),
               list.end());
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(valuesOf(list), expected);
    EXPECT_EQ(Tracked::alive, int(expected.size()));

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Tracked::alive, 0);
    list.push_back(std::make_unique<Tracked>(7));  // usable again after clearing
    EXPECT_EQ(valuesOf(list), std::vector<int>{7});
}

TEST(CompactList, DestroysWhatItHoldsWhenItGoes) {
    {
        CompactList<std::unique_ptr<Tracked>> list;
        for (int i = 0; i < 5; ++i) list.push_back(std::make_unique<Tracked>(i));
    }
    EXPECT_EQ(Tracked::alive, 0);
    CompactList<int*> empty;  // never allocated: nothing to give back
    EXPECT_EQ(empty.begin(), empty.end());
}

}  // namespace
}  // namespace ember::testing
