/*
 * Loads sprite descriptions built in memory and checks the sizes, positions and transforms that
 * painting them leads to. Bytes go through load() into the sprite, which then gets a picture, and
 * the paint calls end up in a recording graphics object instead of on a screen. The recorded calls
 * pile up, so tests clear them before each new painting they want to look at. Damaged descriptions
 * must be refused as a whole.
 */
#include "online/sprite/CVantorASprite.h"

#include <gtest/gtest.h>

#include "online/gles/CGLImage.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/BspriteWriter.h"

using test::Bytes;
using tools::online::BspriteWriter;

namespace
{

//! Two modules and a frame placing both, the second with mirror flags.
Bytes twoModuleSprite()
{
    // Modules are x, y, width and height in the picture. A frame lists module, x, y and flags for
    // each part, then its own rectangle, whose width of 30 is independent of the parts, which end
    // at 20 + 6 = 26.
    BspriteWriter sprite;
    sprite.Modules = {{0, 0, 10, 4}, {16, 0, 6, 8}};
    sprite.Frames.push_back({{{0, 2, 3, 0}, {1, 20, 0, 1}}, 0, 0, 30, 8});
    return sprite.build();
}

//! A sprite over an empty picture, drawing into recording graphics.
class SpritePaint : public ::testing::Test
{
protected:
    void load(const Bytes& bytes) { Loaded = Sprite.Load(bytes.data(), int(bytes.size()), 0); }

    CVantorASprite Sprite;
    vantor::CGLImage Picture;
    test::RecordingGraphics Graphics;
    bool Loaded = false;
};

} // namespace

TEST_F(SpritePaint, FramesPlaceTheirModulesAndMirrorAroundX)
{
    load(twoModuleSprite());
    ASSERT_TRUE(Loaded);
    Sprite.m_pImage = &Picture;
    EXPECT_EQ(Sprite.GetFrameWidth(0), 30);
    EXPECT_EQ(Sprite.GetFrameModuleWidth(0, 1), 6);
    // The first part lands at 100 + 2 and 50 + 3.
    Sprite.PaintFrame(&Graphics, 0, 100, 50, 0);
    ASSERT_EQ(Graphics.Calls.size(), 2u);
    EXPECT_EQ(Graphics.Calls[0].x, 102);
    EXPECT_EQ(Graphics.Calls[0].y, 53);
    EXPECT_EQ(Graphics.Calls[0].transform, 0);
    EXPECT_EQ(Graphics.Calls[1].sx, 16);
    EXPECT_EQ(Graphics.Calls[1].transform, 2);
    // Mirrored in x: offsets and widths go left of the point.
    Graphics.Calls.clear();
    // A mirrored part starts at the point minus its offset minus its width: 88 for the first and
    // 74 for the second. The second has the mirror flag itself, and the two cancel out, so its
    // transform is 0.
    Sprite.PaintFrame(&Graphics, 0, 100, 50, 1);
    ASSERT_EQ(Graphics.Calls.size(), 2u);
    EXPECT_EQ(Graphics.Calls[0].x, 100 - 2 - 10);
    EXPECT_EQ(Graphics.Calls[0].transform, 2);
    EXPECT_EQ(Graphics.Calls[1].x, 100 - 20 - 6);
    EXPECT_EQ(Graphics.Calls[1].transform, 0);
    // Out of range: nothing.
    Graphics.Calls.clear();
    // Index 1 is the first one past the single frame, as 2 is for the frame's two parts.
    Sprite.PaintFrame(&Graphics, 1, 0, 0, 0);
    Sprite.PaintFrame(&Graphics, -1, 0, 0, 0);
    Sprite.PaintFModule(&Graphics, 0, 2, 0, 0, 0);
    Sprite.PaintModule(&Graphics, 5, 0, 0, 0);
    EXPECT_TRUE(Graphics.Calls.empty());
    EXPECT_EQ(Sprite.GetModuleWidth(7), 0);
}

TEST_F(SpritePaint, FlagsCombineIntoTheEightTransforms)
{
    load(twoModuleSprite());
    Sprite.m_pImage = &Picture;
    // The transforms do not add up like the flags do: 1 gives 2 and 4 gives 5, but both together
    // give 7. The whole table is therefore checked.
    const int expected[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    for (int flags = 0; flags < 8; ++flags) {
        Graphics.Calls.clear();
        Sprite.PaintModule(&Graphics, 0, 0, 0, flags);
        ASSERT_EQ(Graphics.Calls.size(), 1u);
        EXPECT_EQ(Graphics.Calls[0].transform, expected[flags]) << "flags " << flags;
    }
}

TEST_F(SpritePaint, MalformedDescriptionsLeaveAnEmptySprite)
{
    const Bytes good = twoModuleSprite();
    // Every shorter beginning is tried, the empty one included, so the data ends once inside or
    // before each field.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        load(Bytes(good.begin(), good.begin() + long(cut)));
        EXPECT_FALSE(Loaded) << "cut at " << cut;
        EXPECT_EQ(Sprite.GetFrameCount(), 0);
        EXPECT_EQ(Sprite.GetModuleCount(), 0);
    }
    // A module of a kind the reader does not know refuses the file.
    Bytes typed = good;
    // Byte 8 follows two bytes, four bytes of flags and the two of the module count; it is the
    // type of the first module.
    typed[8] = 1;
    load(typed);
    EXPECT_FALSE(Loaded);
    // A frame count far past the data.
    test::ByteWriter w;
    // With 60000 frames announced and no data behind the count, the reader has to check against
    // the size it was given.
    w.u16(1).u32(0x10 | 0x20 | 0x400).u16(0).u16(0).u16(60000);
    load(w.take());
    EXPECT_FALSE(Loaded);
}

TEST_F(SpritePaint, CompactLayoutAndFourByteFrameModulesAreRead)
{
    // Compact layout: no type bytes, 4-byte frame-modules, byte frame rects.
    test::ByteWriter w;
    w.u16(0x03DF).u32(0x10 | 0x20);
    w.u16(1).u16(4).u16(5).u16(7).u16(9);
    // One part: module 0 at -3 and 2 with flag 1. The offsets are signed bytes, so 0xFD must be
    // read as -3 and not as 253.
    w.u16(1).u8(0).u8(uint8_t(-3)).u8(2).u8(1);
    w.u16(1).u8(1).u8(0).u16(0);
    w.u8(uint8_t(-1)).u8(2).u8(7).u8(9);
    w.u16(0).u16(0);
    load(w.take());
    ASSERT_TRUE(Loaded);
    Sprite.m_pImage = &Picture;
    EXPECT_EQ(Sprite.GetFrameModuleX(0, 0), -3);
    EXPECT_EQ(Sprite.GetFrameModuleY(0, 0), 2);
    EXPECT_EQ(Sprite.GetFrameWidth(0), 7);
    Sprite.PaintFrame(&Graphics, 0, 10, 10, 0);
    ASSERT_EQ(Graphics.Calls.size(), 1u);
    EXPECT_EQ(Graphics.Calls[0].sx, 4);
    // The point plus the negative offset: 10 - 3.
    EXPECT_EQ(Graphics.Calls[0].x, 7);
    EXPECT_EQ(Graphics.Calls[0].transform, 2);
}
