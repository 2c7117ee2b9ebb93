/*
 * Tests the engine's growable array: growth, copying, borrowed memory, insertion and erasure,
 * sorting and swapping. The exact capacities are part of what is checked, so a change to the
 * growth rule shows up here even if the contents stay right. Many tests store strings, whose own
 * memory makes a missed copy or a stale reference visible. Searching by halves depends on a sorted
 * state that the array tracks and restores itself.
 */
#include "engine/core/vizArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/vizString.h"

using viz::s32;
using viz::u32;
using viz::core::array;
using viz::core::stringc;

namespace
{

// Copies the used elements out, so a whole array can be compared with a vector in one step.
template <typename T> std::vector<T> items(const array<T>& a)
{
    return std::vector<T>(a.const_pointer(), a.const_pointer() + a.size());
}

// Turns the strings into std::string copies, which gtest compares and prints readably and which
// outlive later changes to the array.
std::vector<std::string> texts(const array<stringc>& a)
{
    std::vector<std::string> out;
    for (u32 i = 0; i < a.size(); ++i)
        out.push_back(a[i].c_str());
    return out;
}

TEST(Array, PushBackGrowsToTwiceUsedPlusOneRoundedToGranularity)
{
    struct Case
    {
        u32 granularity;
        u32 pushes;
        std::vector<u32> capacities;
    };
    // With granularity 8 the first push asks for 2·0 + 1 = 1 and gets 8, the push at 8 asks for 17
    // and gets 24, and the one at 24 asks for 49 and gets 56. Granularity 0 acts like 1.
    const std::vector<Case> cases = {
        {1, 15, {0, 1, 3, 7, 15}}, {8, 56, {0, 8, 24, 56}}, {0, 3, {0, 1, 3}}};
    for (const Case& c : cases) {
        array<int> a;
        a.setGranularity(c.granularity);
        // Records a capacity just when it changes, so the list also shows at which sizes no
        // reallocation took place.
        std::vector<u32> seen = {a.allocated_size()};
        for (u32 i = 0; i < c.pushes; ++i) {
            a.push_back(static_cast<int>(i));
            if (a.allocated_size() != seen.back())
                seen.push_back(a.allocated_size());
        }
        EXPECT_EQ(seen, c.capacities) << "granularity " << c.granularity;
        ASSERT_EQ(a.size(), c.pushes);
        for (u32 i = 0; i < c.pushes; ++i)
            EXPECT_EQ(a[i], static_cast<int>(i));
    }
}

TEST(Array, PushingOwnElementOntoFullArrayAppendsIntactCopy)
{
    array<stringc> a;
    a.push_back("first element, long enough for the heap");
    a.push_back("second");
    a.push_back("third");
    // Three pushes give capacities 1, 3 and 3. The next push must therefore move to a new block
    // while its argument still refers into the old one.
    ASSERT_EQ(a.size(), a.allocated_size());

    a.push_back(a[0]);
    a.push_back(a.getLast());
    EXPECT_EQ(texts(a),
              (std::vector<std::string>{"first element, long enough for the heap", "second",
                                        "third", "first element, long enough for the heap",
                                        "first element, long enough for the heap"}));

    // There is room to spare here, so the danger is the shift: the argument's slot gets a
    // different element as the tail moves up. The value must be taken before anything moves.
    a.insert(a[1], 0);
    a.push_front(a[4]);
    EXPECT_EQ(a[0], stringc("first element, long enough for the heap"));
    EXPECT_EQ(a[1], stringc("second"));
    ASSERT_EQ(a.size(), a.allocated_size());

    // The array is full again at 7, so this insertion combines both hazards, a new block and
    // shifted elements. "third" goes in at 2 and the original moves from 4 to 5.
    a.insert(a[4], 2);
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(a[2], stringc("third"));
    EXPECT_EQ(a[5], stringc("third"));
}

TEST(Array, ReallocateAndSetUsedKeepElementsThatFit)
{
    array<stringc> a;
    a.setGranularity(4);
    // 5 is rounded up to the next multiple of 4, and the new elements are default-constructed,
    // here as empty strings.
    a.set_used(5);
    EXPECT_EQ(a.allocated_size(), 8u);
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a[4].size(), 0u);
    for (u32 i = 0; i < 5; ++i)
        a[i] = stringc(i);

    // 3 is raised to the granularity, so four of the five elements fit.
    a.reallocate(3);
    EXPECT_EQ(a.allocated_size(), 4u);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"0", "1", "2", "3"}));

    // Lowering the used count drops elements but keeps the block.
    a.set_used(1);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"0"}));
    EXPECT_EQ(a.allocated_size(), 4u);

    // A request for 0 is not raised to the granularity: it releases the block and leaves a null
    // pointer.
    a.reallocate(0);
    EXPECT_EQ(a.pointer(), nullptr);
    EXPECT_TRUE(a.empty());
}

TEST(Array, AssignmentCopiesEverythingIntoOwnBlock)
{
    array<stringc> a(10);
    a.setGranularity(2);
    a.push_back("one");
    a.push_back("two");

    array<stringc> b;
    b.push_back("old");
    b = a;
    // The copy takes over the source's capacity of 10, not just room for its two elements, which
    // is why the push below needs no reallocation.
    EXPECT_EQ(b.allocated_size(), 10u);
    EXPECT_EQ(texts(b), texts(a));
    EXPECT_NE(b.const_pointer(), a.const_pointer());
    b.push_back("three");
    EXPECT_EQ(b.allocated_size(), 10u);
    EXPECT_EQ(a.size(), 2u);

    const array<stringc>& self = b;
    // Self-assignment has to keep the contents; releasing the old block before copying would lose
    // them.
    b = self;
    EXPECT_EQ(texts(b), (std::vector<std::string>{"one", "two", "three"}));

    const array<stringc> c(b);
    EXPECT_EQ(texts(c), texts(b));
    array<int> empty;
    array<int> d;
    d.push_back(1);
    // Assigning an empty array with no block also gives up the block that d already had.
    d = empty;
    EXPECT_EQ(d.pointer(), nullptr);
    EXPECT_EQ(d.allocated_size(), 0u);
}

TEST(Array, BorrowedStorageIsNeverFreed)
{
    int storage[4] = {4, 3, 2, 1};
    {
        array<int> borrowed;
        // With these flags the array works directly on the caller's memory, so the write of 9
        // below reaches storage. That memory is a local array, and freeing it would be undefined
        // behaviour.
        borrowed.set_pointer(storage, 4, false, false);
        EXPECT_EQ(borrowed.size(), 4u);
        borrowed[0] = 9;

        // A copy owns its own block.
        array<int> copy(borrowed);
        EXPECT_EQ(items(copy), (std::vector<int>{9, 3, 2, 1}));

        // Growing moves the elements into an owned block.
        array<int> grown;
        grown.set_pointer(storage, 4, false, false);
        // The four borrowed slots are full, so the fifth element forces the move. The borrowed
        // memory keeps its values and is not released.
        grown.push_back(0);
        EXPECT_EQ(items(grown), (std::vector<int>{9, 3, 2, 1, 0}));
    }
    EXPECT_EQ(storage[0], 9);
}

TEST(Array, InsertAndEraseShiftElements)
{
    array<stringc> a;
    for (const char* t : {"b", "d"})
        a.push_back(t);
    a.insert("a", 0);
    a.insert("c", 2);
    // An index equal to the size appends, whereas the index 9 on the next line is past the end and
    // the call is ignored.
    a.insert("e", 4);
    a.insert("never", 9);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    a.erase(1);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "c", "d", "e"}));
    a.erase(1, 2);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "e"}));
    // A count that runs past the end is cut to what is left. The start index 5 and the count 0
    // after it change nothing.
    a.erase(1, 100);
    a.erase(5);
    a.erase(0, 0);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a"}));
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.allocated_size(), 0u);
}

TEST(Array, SortsAndSearches)
{
    array<int> a;
    std::vector<int> expected;
    // A fixed seed repeats the same numbers on each run, and unsigned overflow wraps by
    // definition. 200 values from 0 to 99 are bound to contain duplicates.
    u32 seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int v = static_cast<int>((seed >> 16) % 100);
        a.push_back(v);
        expected.push_back(v);
    }
    // Run before sorting, this expects the first of any equal values, as std::find does.
    EXPECT_EQ(a.linear_search(expected[7]),
              static_cast<s32>(std::find(expected.begin(), expected.end(), expected[7]) -
                               expected.begin()));
    std::sort(expected.begin(), expected.end());
    a.sort();
    EXPECT_EQ(items(a), expected);

    // Among duplicates the search may stop at any equal element, so the value found is compared
    // and not its index.
    const s32 at = a.binary_search(expected[150]);
    ASSERT_GE(at, 0);
    EXPECT_EQ(a[static_cast<u32>(at)], expected[150]);
    EXPECT_EQ(a.binary_search(1000), -1);
    EXPECT_EQ(a.linear_search(1000), -1);

    // Appending clears the sorted state, so a search sorts again.
    a.push_back(-5);
    // -5 was pushed last but is smaller than all the rest, so index 0 proves that the sort was
    // done again.
    EXPECT_EQ(a.binary_search(-5), 0);

    array<stringc> words;
    for (const char* w : {"pear", "apple", "fig"})
        words.push_back(w);
    // There is no call to sort here: the search orders the array itself, so it changes the element
    // order that the caller sees afterwards.
    EXPECT_EQ(words.binary_search("fig"), 1);
    EXPECT_EQ(texts(words), (std::vector<std::string>{"apple", "fig", "pear"}));
}

TEST(Array, SwapExchangesContents)
{
    array<int> a;
    a.push_back(1);
    array<int> b;
    b.setGranularity(8);
    b.push_back(2);
    b.push_back(3);
    a.swap(b);
    EXPECT_EQ(items(a), (std::vector<int>{2, 3}));
    // The capacity travels with the block, so a now reports the 8 that b's granularity had
    // produced.
    EXPECT_EQ(a.allocated_size(), 8u);
    EXPECT_EQ(items(b), (std::vector<int>{1}));
    EXPECT_EQ(a.getLast(), 3);
}

} // namespace
