#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/CProcessBufferHeap.h"
#include "engine/ProcessBuffer.h"
#include "tests/support/LogCapture.h"

using namespace viz;

namespace
{

std::string dumpLine(const void* payload, int bytes)
{
    char line[64];
    std::snprintf(line, sizeof(line), "0x%08llx: %8d",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(payload)), bytes);
    return line;
}

} // namespace

TEST(ProcessBufferHeap, ZeroByteRequestTakesHeaderAndTrailer)
{
    CProcessBufferHeap heap;
    ASSERT_EQ(heap.setSize(64), 0);
    void* block = heap.alloc(0);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(heap.owns(block));
    EXPECT_EQ(heap.getUsed(), 8u);
    void* next = heap.alloc(5); // two payload words
    EXPECT_EQ(static_cast<u8*>(next) - static_cast<u8*>(block), 8);
    EXPECT_EQ(heap.getUsed(), 24u);
    heap.release(next);
    heap.release(block);
    EXPECT_EQ(heap.getUsed(), 0u);
}

// Blocks A, B and C are allocated in that order and released in the listed
// order; after each release the heap's top stands as given.
TEST(ProcessBufferHeap, ReleasesInAnyOrderPopOrMergeFreeBlocks)
{
    struct SCase
    {
        const char* Order;
        std::vector<u32> UsedAfter;
    };
    // Each block of 8 bytes takes 4 words (16 bytes).
    const SCase cases[] = {
        {"CBA", {32, 16, 0}}, {"BCA", {48, 16, 0}}, // B waits free below C, then leaves with it
        {"ABC", {48, 48, 0}},                       // A and B merge; C pops all three
        {"BAC", {48, 48, 0}}, {"ACB", {48, 32, 0}}, // B then leaves with the free A below it
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Order);
        CProcessBufferHeap heap;
        ASSERT_EQ(heap.setSize(256), 0);
        void* blocks[3] = {heap.alloc(8), heap.alloc(8), heap.alloc(8)};
        for (int i = 0; i < 3; ++i) {
            heap.release(blocks[c.Order[i] - 'A']);
            EXPECT_EQ(heap.getUsed(), c.UsedAfter[i]) << "after releasing " << c.Order[i];
        }
        // A freed heap hands out its bottom again.
        void* again = heap.alloc(8);
        EXPECT_EQ(again, blocks[0]);
        heap.release(again);
    }
}

TEST(ProcessBufferHeap, FreeNeighboursMergeBothWays)
{
    CProcessBufferHeap heap;
    ASSERT_EQ(heap.setSize(256), 0);
    void* a = heap.alloc(4);
    void* b = heap.alloc(4);
    void* c = heap.alloc(4);
    void* d = heap.alloc(4);
    heap.release(c);
    heap.release(b); // merges with the free C above it
    EXPECT_EQ(heap.getUsed(), 48u);
    heap.release(d); // pops D and then B+C as one block
    EXPECT_EQ(heap.getUsed(), 12u);
    heap.release(a);
    EXPECT_EQ(heap.getUsed(), 0u);
}

TEST(ProcessBufferHeap, RequestsThatDoNotFitGoToTheGeneralAllocator)
{
    CProcessBufferHeap heap;
    void* noHeap = heap.alloc(16);
    ASSERT_NE(noHeap, nullptr);
    EXPECT_FALSE(heap.owns(noHeap));
    heap.release(noHeap);

    ASSERT_EQ(heap.setSize(0x10000), 0);
    void* fits = heap.alloc(65528); // 16,382 payload words + 2
    EXPECT_TRUE(heap.owns(fits));
    heap.release(fits);
    void* tooBig = heap.alloc(65529);
    ASSERT_NE(tooBig, nullptr);
    EXPECT_FALSE(heap.owns(tooBig));
    static_cast<u8*>(tooBig)[65528] = 1; // the whole request is usable
    EXPECT_EQ(heap.getUsed(), 0u);
    heap.release(tooBig); // freed there; the leak checker would see it otherwise

    EXPECT_EQ(heap.alloc(-1), nullptr);
    EXPECT_EQ(heap.getUsed(), 0u);
}

TEST(ProcessBufferHeap, ADefaultSizeMakesTheHeapAtTheFirstRequest)
{
    CProcessBufferHeap heap(100);
    EXPECT_EQ(heap.getCapacity(), 0u);
    void* block = heap.alloc(1);
    EXPECT_EQ(heap.getCapacity(), 100u);
    EXPECT_TRUE(heap.owns(block));
    heap.release(block);
}

TEST(ProcessBufferHeap, ResizingAnswersDoneRefusedOrOutOfMemory)
{
    CProcessBufferHeap heap;
    EXPECT_EQ(heap.setSize(0), 0);
    EXPECT_EQ(heap.setSize(10), 0);
    EXPECT_EQ(heap.getCapacity(), 12u); // whole words
    void* block = heap.alloc(4);
    EXPECT_EQ(heap.setSize(12), 0); // the same number of words, kept as it is
    EXPECT_EQ(heap.setSize(64), 1);
    EXPECT_EQ(heap.setSize(0), 1);
    EXPECT_EQ(heap.getCapacity(), 12u);
    EXPECT_TRUE(heap.owns(block));

    EXPECT_EQ(heap.setSize(-4), 2);
    EXPECT_EQ(heap.getCapacity(), 12u);
    EXPECT_TRUE(heap.owns(block));

    heap.release(block);
    EXPECT_EQ(heap.setSize(64), 0);
    EXPECT_EQ(heap.getCapacity(), 64u);
    EXPECT_EQ(heap.setSize(0), 0);
    EXPECT_EQ(heap.getCapacity(), 0u);
}

TEST(ProcessBufferHeap, DumpListsAllocatedBlocksOnly)
{
    CProcessBufferHeap heap;
    test::LogCapture log;
    EXPECT_EQ(heap.dump(log.logger(), ELL_WARNING), 0u);
    ASSERT_EQ(heap.setSize(256), 0);
    EXPECT_EQ(heap.dump(log.logger(), ELL_WARNING), 0u);
    EXPECT_TRUE(log.lines().empty());

    void* a = heap.alloc(10);
    void* b = heap.alloc(3);
    void* c = heap.alloc(0);
    heap.release(b);
    EXPECT_EQ(heap.dump(log.logger(), ELL_WARNING), 2u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].Text, dumpLine(a, 12));
    EXPECT_EQ(log.lines()[1].Text, dumpLine(c, 0));
    EXPECT_EQ(log.lines()[1].Level, ELL_WARNING);
    heap.release(a);
    heap.release(c);
}

TEST(ProcessBufferHeap, DestroyingAHeapWithBlocksLogsThem)
{
    test::LogCapture log;
    void* block = nullptr;
    {
        CProcessBufferHeap heap;
        ASSERT_EQ(heap.setSize(64), 0);
        block = heap.alloc(8);
    }
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].Text, "Destroying process buffer heap with allocated blocks:");
    EXPECT_EQ(log.lines()[0].Level, ELL_ERROR);
    EXPECT_EQ(log.lines()[1].Text, dumpLine(block, 8));
}

TEST(ProcessBuffer, TheProcessHeapServesTheFreeFunctions)
{
    ASSERT_EQ(setProcessBufferHeapSize(0x10000), 0);
    void* a = allocProcessBuffer(100);
    void* b = allocProcessBuffer(0x20000); // general allocator
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    test::LogCapture log;
    EXPECT_EQ(dumpProcessBufferAllocations(log.logger(), ELL_ERROR), 1u);
    EXPECT_EQ(log.lines().at(0).Text, dumpLine(a, 100));
    EXPECT_EQ(setProcessBufferHeapSize(0), 1);
    {
        SScopedProcessArray<float> scoped(static_cast<float*>(allocProcessBuffer(8)));
        scoped = static_cast<float*>(allocProcessBuffer(8)); // the first goes back
        EXPECT_EQ(dumpProcessBufferAllocations(nullptr, ELL_ERROR), 2u);
    }
    releaseProcessBuffer(b);
    releaseProcessBuffer(a);
    releaseProcessBuffer(nullptr);
    EXPECT_EQ(dumpProcessBufferAllocations(nullptr, ELL_ERROR), 0u);
    EXPECT_EQ(setProcessBufferHeapSize(0), 0);
}
