#include "online/gles/CGLImage.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ByteWriter.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/GtxWriter.h"

using namespace vantor;
using test::Bytes;
using test::imageOf;
using tools::online::GtxWriter;

TEST(GtxPicture, PaletteColoursBecomeOneBitAlpha)
{
    EXPECT_EQ(CGLImage::ConvertPaletteColor(0xF81F), 0xFFFE);
    EXPECT_EQ(CGLImage::ConvertPaletteColor(0xFFFF), 0xFFFF);
    EXPECT_EQ(CGLImage::ConvertPaletteColor(0x0000), 0x0001);
    EXPECT_EQ(CGLImage::ConvertPaletteColor(0x001F), 0x003F);
}

TEST(GtxPicture, DataSizeFollowsTheFormat)
{
    struct SCase
    {
        uint32_t Format, Type, Width, Height;
        uint64_t Size;
        int Bits;
    };
    for (const SCase& c : {SCase{0x8B92, 0, 64, 32, 1056, 4}, SCase{0x8B97, 0, 16, 8, 640, 8},
                           SCase{0x1908, 0x1401, 4, 4, 64, 32}, SCase{0x1908, 0x8033, 4, 4, 32, 16},
                           // Byte-typed RGB is 3 bytes a pixel, as the upload takes it.
                           SCase{0x1907, 0x1400, 4, 4, 48, 24}, SCase{0x1907, 0x8363, 4, 4, 32, 16},
                           // Sizes do not wrap.
                           SCase{0x1908, 0x1401, 65535, 65535, 65535ull * 65535 * 4, 32},
                           SCase{0x1234, 0x1401, 4, 4, 0, 0}}) {
        uint8_t bits = 0;
        EXPECT_EQ(CGLImage::GtxDataSize(c.Format, c.Type, c.Width, c.Height, bits), c.Size)
            << std::hex << c.Format;
        EXPECT_EQ(bits, c.Bits);
    }
}

class GtxImages : public test::OnlineTest
{
};

TEST_F(GtxImages, UnreadablePicturesAreEmpty)
{
    const Bytes pixels(16 * 4, 0xFF);
    Bytes shortData = GtxWriter::rgba(4, 4, pixels);
    shortData.resize(shortData.size() - 1);
    const Bytes cases[] = {
        GtxWriter::raw(0x1234, 0x1401, 4, 4, pixels),
        shortData,
        GtxWriter::raw(GtxWriter::RGBA, GtxWriter::UnsignedByte, 65535, 1, Bytes(65535 * 4)),
        GtxWriter::raw(GtxWriter::RGBA, GtxWriter::UnsignedByte, 0, 4, pixels),
        Bytes{0x08},
    };
    for (const Bytes& gtx : cases)
        EXPECT_TRUE(imageOf(gtx)->IsNull());
    EXPECT_TRUE(CGLImage().IsNull());
    const auto good = imageOf(GtxWriter::rgba(4, 4, pixels));
    EXPECT_FALSE(good->IsNull());
    EXPECT_NE(good->m_iTexture, 0u);
    EXPECT_EQ(good->m_iPitch, 16);
}

TEST_F(GtxImages, PicturesFromPngAreNeverEmpty)
{
    const Bytes junk{1, 2, 3};
    CGLImage image(junk.data(), int(junk.size()));
    EXPECT_FALSE(image.IsNull());
    EXPECT_EQ(image.m_iTexture, 0u);
    EXPECT_EQ(image.m_iWidth, 64);
    EXPECT_EQ(image.m_iHeight, 64);
}
