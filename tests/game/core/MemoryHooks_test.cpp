/*
 * Checks that the hooked allocation functions and the ordinary new and delete operators can
 * release each other's blocks. It covers hinted allocation, empty requests, over-aligned types and
 * sizes too large to serve.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/VizMemory.h"

namespace
{

// Shared by all Counted objects, so a test sets it to zero before it counts.
int Destroyed = 0;

struct Counted
{
    ~Counted() { ++Destroyed; }
    int Value = 7;
};

struct alignas(64) Wide
{
    // The alignment of 64 rounds sizeof(Wide) up from 100 to 128, which keeps array elements
    // aligned too.
    unsigned char Bytes[100];
};

bool alignedTo(const void* block, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

} // namespace

TEST(MemoryHooks, HintedBlocksGoBackThroughTheOrdinaryDelete)
{
    Destroyed = 0;
    Counted* one = VIZ_NEW Counted;
    ASSERT_NE(one, nullptr);
    delete one;

    Counted* many = VIZ_NEW Counted[5];
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many[4].Value, 7);
    delete[] many;
    // One from the single object and five from the array.
    EXPECT_EQ(Destroyed, 6);

    char* text = VIZ_NEW char[16];
    ASSERT_NE(text, nullptr);
    std::strcpy(text, "hinted");
    delete[] text;
}

// Each pair allocates on one side and releases on the other; with two separate heaps these
// releases would be invalid.
TEST(MemoryHooks, HooksAndOrdinaryOperatorsShareOneHeap)
{
    ::operator delete(VizAlloc(24, viz::EMH_DEFAULT));
    ::operator delete[](VizAlloc(24, viz::EMH_DEFAULT));
    ::operator delete[](VizAlloc(24, viz::EMH_DEFAULT), std::nothrow);
    VizFree(::operator new(24));
    VizFree(::operator new[](24));
    VizFree(::operator new(24, std::nothrow));
    VizFree(::operator new[](24, std::nothrow));
    ::operator delete(static_cast<void*>(nullptr));
}

TEST(MemoryHooks, EmptyAllocationsAreDistinctBlocks)
{
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete(b);
}

TEST(MemoryHooks, OverAlignedBlocksKeepTheirAlignment)
{
    for (int i = 0; i < 8; ++i) {
        Wide* one = new Wide;
        EXPECT_TRUE(alignedTo(one, 64));
        // Filling the object before the delete would overwrite bookkeeping that overlapped it.
        std::memset(one->Bytes, 0xAB, sizeof one->Bytes);
        delete one;
    }
    Wide* many = new Wide[3];
    EXPECT_TRUE(alignedTo(many, 64));
    std::memset(static_cast<void*>(many), 0xCD, 3 * sizeof(Wide));
    delete[] many;

    Wide* quiet = new (std::nothrow) Wide;
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(alignedTo(quiet, 64));
    delete quiet;

    for (std::size_t alignment : {32u, 256u, 4096u}) {
        const std::align_val_t tag{alignment};
        void* block = ::operator new(10, tag);
        EXPECT_TRUE(alignedTo(block, alignment)) << alignment;
        std::memset(block, 0, 10);
        ::operator delete(block, tag);
    }
    ::operator delete (nullptr, std::align_val_t{64});
}

TEST(MemoryHooks, OverAlignedRequestTooLargeForTheHeaderFails)
{
    // Adding 64 bytes for alignment wraps the size around to 55, so an unchecked sum would ask for
    // a tiny block and succeed. The volatile keeps the compiler from working with the constant.
    volatile std::size_t huge = SIZE_MAX - 8;
    void* block = nullptr;
    EXPECT_THROW(block = ::operator new (huge, std::align_val_t{64}), std::bad_alloc);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(::operator new[](huge, std::align_val_t{64}, std::nothrow), nullptr);
}
