/*
 * Checks how a mask of vertex components becomes one interleaved block. The stride is computed
 * first and then handed to the step that places the pointers, so the two calls must run in that
 * order on the same arrays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/video/ProcessBufferLayout.h"

using namespace viz;
using namespace viz::video;

namespace
{

// Works on integers, so a pointer left null gives a huge offset and a failed check instead of
// invalid pointer arithmetic.
uintptr_t offsetOf(const void* p, const void* base)
{
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base);
}

} // namespace

// Components interleave as position, normal, colour, then texture sets.
TEST(ProcessBufferLayout, RequestedComponentsInterleaveInAFixedOrder)
{
    struct SCase
    {
        // Bits 1 and 2 add 12 bytes each for position and normal, 4 adds 4 for colour, and 0x10
        // and 0x20 add 8 for each texture set. So 0x37 gives 12 + 12 + 4 + 8 + 8 = 44.
        u32 Components;
        u32 Stride;
        int Normal, Color, Tex0, Tex1; // offsets, -1 when not requested
    };
    const SCase cases[] = {
        {0x01, 12, -1, -1, -1, -1}, {0x03, 24, 12, -1, -1, -1}, {0x07, 28, 12, 24, -1, -1},
        {0x15, 24, -1, 12, 16, -1}, {0x31, 28, -1, -1, 12, 20}, {0x37, 44, 12, 24, 28, 36},
        {0x22, 20, 0, -1, -1, 12},
    };
    alignas(4) u8 block[64];
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Components);
        S3DVertexComponentArrays arrays;
        std::memset(&arrays, 0, sizeof(arrays));
        void* untouched = &arrays; // a marker for fields not requested
        // Requested fields start null, so a missed assignment shows up too.
        arrays.Color.Data = c.Color < 0 ? untouched : nullptr;
        arrays.TexCoord[1].Data = c.Tex1 < 0 ? untouched : nullptr;

        const u32 stride = detail::getStrides(c.Components, arrays);
        EXPECT_EQ(stride, c.Stride);
        detail::assignPointers(block, stride, c.Components, arrays);
        // Holds even for mask 0x22, which has no position; the normal then also starts at offset
        // 0.
        EXPECT_EQ(arrays.Position.Data, block);
        if (c.Components & 1) {
            EXPECT_EQ(arrays.Position.Stride, c.Stride);
        }
        if (c.Normal >= 0) {
            EXPECT_EQ(offsetOf(arrays.Normal.Data, block), static_cast<uintptr_t>(c.Normal));
            EXPECT_EQ(arrays.Normal.Stride, c.Stride);
        }
        if (c.Color >= 0) {
            EXPECT_EQ(offsetOf(arrays.Color.Data, block), static_cast<uintptr_t>(c.Color));
        } else {
            EXPECT_EQ(arrays.Color.Data, untouched);
        }
        if (c.Tex0 >= 0) {
            EXPECT_EQ(offsetOf(arrays.TexCoord[0].Data, block), static_cast<uintptr_t>(c.Tex0));
            EXPECT_EQ(arrays.TexCoord[0].Stride, c.Stride);
        }
        if (c.Tex1 >= 0) {
            EXPECT_EQ(offsetOf(arrays.TexCoord[1].Data, block), static_cast<uintptr_t>(c.Tex1));
        } else {
            EXPECT_EQ(arrays.TexCoord[1].Data, untouched);
        }
    }
}
