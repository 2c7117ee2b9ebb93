/*
 * Checks how GTX data becomes a CGLImage: the palette colour conversion, the size computed from
 * format and type, which inputs leave an empty picture, and the upload from a stream. The first
 * two tests call static functions with plain numbers, while the rest build pictures through
 * fixtures. The band tests feed the same bytes through a memory picture and through a stream that
 * offers nothing in place, then compare the two framebuffers, so the whole read serves as the
 * reference for the banded one.
 */
#include "online/gles/CGLImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "online/gles/CVantorGraphics.h"
#include "online/res/CVantorMemoryStream.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/GLTest.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/GtxWriter.h"

using namespace vantor;
using test::Bytes;
using test::imageOf;
using tools::online::GtxWriter;

TEST(GtxPicture, PaletteColoursBecomeOneBitAlpha)
{
    // Input is 5-6-5 and output 5-5-5-1 with alpha in the lowest bit. Magenta, 0xF81F, loses its
    // colour too and becomes white with alpha 0. Pure blue shows the ordinary path: 0x1F shifted
    // left by one, plus the alpha bit, is 0x3F.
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
    // Paletted sizes include the 16-bit palette: 16 × 2 + 64 × 32 / 2 = 1056 for 4-bit indices,
    // and 256 × 2 + 16 × 8 = 640 for 8-bit ones. An unknown format gives 0 for both size and bits.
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
    // In order: an unknown format, data one byte short, a width of 65535 with its data complete,
    // so that the dimension alone is refused, a zero width, and a lone byte.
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
    // Three bytes that are no PNG still give a 64 × 64 picture without a texture, so IsNull cannot
    // be read as "has no texture".
    EXPECT_FALSE(image.IsNull());
    EXPECT_EQ(image.m_iTexture, 0u);
    EXPECT_EQ(image.m_iWidth, 64);
    EXPECT_EQ(image.m_iHeight, 64);
}

namespace
{

//! A stream over bytes that holds none of them in place, as an inflating
//! one: a picture read from it is uploaded a band of rows at a time.
class BandStream : public CVantorMemoryStream
{
public:
    using CVantorMemoryStream::CVantorMemoryStream;
    const unsigned char* ReadInPlace(int) override { return nullptr; }
    //! Reads stop this many bytes before the end the length tells.
    int Read(void* buffer, int count) override
    {
        // GetLength still tells the full length, so the reader learns of the shortage only from
        // the count returned. With length 100, ShortBy 1 and position 90, a read of 20 is cut to
        // 9; a negative room becomes 0.
        const int room = GetLength() - ShortBy - GetPosition();
        return CVantorMemoryStream::Read(buffer, count < room ? count : room > 0 ? room : 0);
    }
    int ShortBy = 0;
};

//! The framebuffer after drawing the picture whole at the top left over
//! black.
std::vector<uint8_t> drawn(CVantorGraphics& graphics, const CGLImage& image)
{
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    graphics.DrawImage(&image, 0, 0, 0);
    std::vector<uint8_t> pixels(size_t(test::GLTest::Width) * test::GLTest::Height * 4);
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(0, 0, test::GLTest::Width, test::GLTest::Height, GL_RGBA,
                              GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class GtxBands : public test::OnlineDrawTest
{
};

} // namespace

TEST_F(GtxBands, PicturesReadInBandsDrawAsPicturesReadWhole)
{
    struct SCase
    {
        uint16_t Format, Type, Width, Height;
        int BytesPerPixel;
    };
    // Bands of 54 rows and a short last one; one row a band; 16-bit texels.
    for (const SCase& c : {SCase{GtxWriter::RGBA, GtxWriter::UnsignedByte, 300, 130, 4},
                           SCase{GtxWriter::RGB, GtxWriter::UnsignedByte, 7, 3, 3},
                           SCase{GtxWriter::RGBA, 0x8033, 40, 9, 2}}) {
        Bytes pixels(size_t(c.Width) * c.Height * size_t(c.BytesPerPixel));
        // i * 7 alone repeats every 256 bytes; the slow second term breaks that period, so rows
        // taken from the wrong offset are likely to show.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 7 + i / 977);
        Bytes gtx = GtxWriter::raw(c.Format, c.Type, c.Width, c.Height, pixels);
        const auto whole = imageOf(gtx);
        BandStream stream(gtx.data(), int(gtx.size()));
        const CGLImage banded(&stream, false);
        ASSERT_FALSE(banded.IsNull()) << c.Width;
        EXPECT_EQ(banded.m_iPitch, whole->m_iPitch);
        EXPECT_EQ(drawn(*Graphics, banded), drawn(*Graphics, *whole)) << c.Width;

        // A stream that falls short leaves no picture.
        BandStream cut(gtx.data(), int(gtx.size()));
        // Set before the constructor, which does the reading. The lost byte belongs to the last
        // band, so the picture must end up empty even after earlier bands were read.
        cut.ShortBy = 1;
        EXPECT_TRUE(CGLImage(&cut, false).IsNull()) << c.Width;
    }
}
