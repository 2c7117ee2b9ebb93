#include <gtest/gtest.h>

#include "swf/base/stream.h"
#include "swf/movie/effect.h"
#include "tests/support/MemoryBqFile.h"
#include "tools/swf/BitWriter.h"

using namespace swfplayer;

namespace
{

//! Reads a filter list from the bytes; rest receives the first byte after it.
effect readFilters(const std::vector<uint8_t>& bytes, int* rest = nullptr)
{
    test::MemoryBqFile file(bytes);
    stream in(file.file());
    effect e;
    read_filter_list(&in, e);
    if (rest)
        *rest = in.read_u8();
    return e;
}

//! 16.16 fixed point of a whole number.
uint32_t fixed(int v)
{
    return static_cast<uint32_t>(v) << 16;
}

} // namespace

TEST(Effect, KeptFiltersAreReadAndOthersReadPast)
{
    tools::swf::BitWriter w;
    w.u8(4);
    // A bevel: two colours, four fixed, strength, flags and passes, one byte.
    w.u8(3).u32(0xFF0000FF).u32(0xFF00FF00).u32(0).u32(0).u32(0).u32(0).u8(1).u8(0x11).u8(0);
    // A gradient glow of three colours: 35 bytes after its kind.
    w.u8(4).u8(3);
    for (int i = 0; i < 3; ++i)
        w.u32(0x11223344);
    w.u8(0).u8(128).u8(255);
    w.u32(0).u32(0).u32(0).u32(0).u8(0).u8(0x12).u8(0);
    // A blur of 4 x 4 pixels, 2 passes.
    w.u8(1).u32(fixed(4)).u32(fixed(4)).u8(2 << 3);
    // A glow whose strength bytes are 0 and 10.
    w.u8(2).u8(10).u8(20).u8(30).u8(255).u32(fixed(3)).u32(fixed(5)).u8(0).u8(10).u8(0);
    w.u8(0x5A); // the byte after the list
    int rest = 0;
    const effect e = readFilters(w.take(), &rest);
    EXPECT_EQ(0x5A, rest);
    ASSERT_EQ(2, e.m_filters.size());
    EXPECT_EQ(filter::BLUR, e.m_filters[0].m_id);
    EXPECT_EQ(4, e.m_filters[0].m_blur_x);
    EXPECT_EQ(4, e.m_filters[0].m_blur_y);
    EXPECT_EQ(2, e.m_filters[0].m_extra);
    EXPECT_EQ(filter::GLOW, e.m_filters[1].m_id);
    EXPECT_EQ(0xFF0A141Eu, e.m_filters[1].m_color);
    EXPECT_EQ(10, e.m_filters[1].m_glow_level);
    EXPECT_EQ(1, e.m_filters[1].m_extra);
    EXPECT_EQ(5, e.m_filters[1].m_blur_y);
}

TEST(Effect, DropShadowKeepsItsFieldsAndATruncatedListEnds)
{
    tools::swf::BitWriter w;
    w.u8(1).u8(0).u8(255).u8(0).u8(0).u8(128).u32(fixed(2)).u32(fixed(3)).u32(fixed(1)).u32(
        fixed(6));
    w.u8(0xFE).u8(0xA3).u8(7);
    const effect shadow = readFilters(w.take());
    ASSERT_EQ(1, shadow.m_filters.size());
    const filter& f = shadow.m_filters[0];
    EXPECT_EQ(0x80FF0000u, f.m_color);
    EXPECT_EQ(6, f.m_distance);
    EXPECT_EQ(-2, f.m_strength);
    EXPECT_EQ(1, f.m_inner);
    EXPECT_EQ(0, f.m_knockout);
    EXPECT_EQ(1, f.m_composite);
    EXPECT_EQ(3, f.m_passes);
    EXPECT_EQ(7, f.m_glow_level);

    // A count far beyond the bytes: reading stops with the input.
    EXPECT_LE(readFilters({200, 6, 1, 2}).m_filters.size(), 200);
}
