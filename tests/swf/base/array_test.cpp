/*
 * Checks how array grows, shrinks, removes, copies and swaps. The first test pins exact capacities
 * with plain integers; the others use strings, mostly long ones, so that a badly moved or shared
 * element would show in its text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"

using namespace swfplayer;

TEST(Array, GrowsByHalfItsNewSize)
{
    array<int> a;
    std::vector<int> capacities;
    for (int i = 0; i < 6; ++i) {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    // A full array grows to its new size plus half of that, rounded down: size 1 gives 1, 2 gives
    // 3, 4 gives 6 and, below, 7 gives 10.
    EXPECT_EQ(std::vector<int>({1, 3, 3, 6, 6, 6}), capacities);
    a.push_back(6);
    EXPECT_EQ(10, a.capacity());
    a.resize(2);
    EXPECT_EQ(10, a.capacity());
    // Index 2 held the value 2 before the array shrank, so a zero shows that growing back resets
    // the element.
    a.resize(4);
    EXPECT_EQ(0, a[2]); // new elements are value-initialised
    a.clear();
    EXPECT_EQ(0, a.size());
    EXPECT_EQ(10, a.capacity());
    // clear keeps the capacity; it takes reserve(0) on the empty array to give it up.
    a.reserve(0);
    EXPECT_EQ(0, a.capacity());
}

TEST(Array, RemovesAndCopiesElementsThatOwnMemory)
{
    array<bq_string> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(("a string long enough for the heap " + std::to_string(i)).c_str());
    // The later elements move down by one, leaving 0, 2, 3 and 4 in order.
    a.remove_at(1);
    ASSERT_EQ(4, a.size());
    EXPECT_STREQ("a string long enough for the heap 2", a[1].c_str());
    EXPECT_STREQ("a string long enough for the heap 4", a.back().c_str());

    array<bq_string> copy;
    // Copied before the next push, so a size still at 4 afterwards shows that the two arrays are
    // independent.
    copy = a;
    a.push_back(a[0]); // an element of the array itself, while the block moves
    EXPECT_STREQ("a string long enough for the heap 0", a.back().c_str());
    EXPECT_EQ(4, copy.size());
    EXPECT_TRUE(copy[3] == a[3]);

    array<bq_string> single;
    single.push_back("x");
    single.remove_at(0);
    EXPECT_EQ(0, single.size());
}

TEST(Array, SwapExchangesElementsAndBlocks)
{
    array<bq_string> a;
    a.push_back("a string long enough for the heap, one");
    a.push_back("a string long enough for the heap, two");
    array<bq_string> b;
    // A capacity of 7 against the 3 that two pushes give shows that the blocks themselves change
    // hands, even from an array without elements.
    b.reserve(7);
    a.swap(b);
    EXPECT_EQ(0, a.size());
    EXPECT_EQ(7, a.capacity());
    ASSERT_EQ(2, b.size());
    EXPECT_EQ(3, b.capacity());
    EXPECT_STREQ("a string long enough for the heap, two", b[1].c_str());
}
