/*
 * Runs the BMP, TGA, PNG and JPEG loaders on pictures built in memory and compares the colours,
 * formats and log lines that come out. Most tests follow one pattern: a spec is turned into file
 * bytes, a loader reads them, and the image is flattened to colours or raw bytes, or the log is
 * checked for a refused file. The last tests try several loaders on one file in two passes, and
 * bound the memory, inflation and reading that padded files may cause.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InflateCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PhotoBuilder.h"
#include "tests/support/WriteFile.h"

using namespace viz;
using namespace viz::video;
using test::Bytes;
using test::loadWith;
using test::Ref;

namespace
{

typedef core::dimension2d<s32> Size;

bool contentAccepted(IImageLoader* loader, const Bytes& bytes)
{
    Ref<io::IReadFile> file(test::readFileOver(bytes, "test"));
    return loader->isALoadableFileFormat(file.get());
}

// Every pixel of an image as colours, top row first.
std::vector<SColor> colours(IImage* image)
{
    std::vector<SColor> out;
    const Size size = image->getDimension();
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x)
            out.push_back(image->getPixel(u32(x), u32(y)));
    return out;
}

// SColor takes alpha first, then red, green and blue.
const SColor Black(255, 0, 0, 0), LoaderRed(255, 255, 0, 0), LoaderGreen(255, 0, 255, 0),
    Blue(255, 0, 0, 255), White(255, 255, 255, 255);
// Palette entries as stored: 0x00RRGGBB.
const std::vector<u32> Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

struct SRefusal
{
    const char* Name;
    Bytes File;
    const char* Message; // null: answered without a log line
    const char* Hint;    // null: no hint expected
};

// Expects a null image for each file and exactly the log its case names. The hint can be compared
// with the fixed name bad.img because every file is loaded under it.
void expectRefusals(IImageLoader* loader, const std::vector<SRefusal>& cases)
{
    for (const SRefusal& c : cases) {
        SCOPED_TRACE(c.Name);
        test::LogCapture log;
        EXPECT_FALSE(loadWith(loader, c.File, "bad.img"));
        if (!c.Message) {
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        // Must be fatal, as the lines below read element 0. It leaves the helper, so later cases
        // are not run.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].Text, c.Message);
        EXPECT_EQ(log.lines()[0].Level, ELL_ERROR);
        EXPECT_EQ(log.lines()[0].Hint, c.Hint ? c.Hint : "");
    }
}

} // namespace

TEST(ImageLoaderBMP, BottomUp24BitLoadsTopRowFirst)
{
    Ref<IImageLoader> loader(createImageLoaderBMP());
    // Colours go in as red, green, blue with the top row first, while the file holds blue first
    // and the bottom row first. Getting the same bytes back shows that the loader undoes both.
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes file = test::makeBmp24(3, 2, rgb);
    // Each row of 3 * 3 = 9 bytes is padded to a multiple of four, 12, behind 54 bytes of headers.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    Ref<IImage> image = loadWith(loader.get(), file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
    EXPECT_EQ(image->getDimension(), Size(3, 2));
    EXPECT_EQ(test::pixelBytes(image.get()), rgb);
}

TEST(ImageLoaderBMP, OtherDepthsAndPalettes)
{
    Ref<IImageLoader> loader(createImageLoaderBMP());
    struct SCase
    {
        const char* Name;
        test::SBmpSpec Spec;
        ECOLOR_FORMAT Format;
        std::vector<SColor> Expected;
    };
    // Data is given as it is stored, so the cases write out the bottom-up row order and the
    // padding to four bytes themselves.
    auto spec = [](s32 w, s32 h, u16 bpp, const Bytes& data, std::vector<u32> palette = {}) {
        test::SBmpSpec s;
        s.Width = w;
        s.Height = h;
        s.BitsPerPixel = bpp;
        s.Data = data;
        s.Palette = palette;
        return s;
    };
    // 0xA0 is 1010 0000, and without a palette the bits 1, 0, 1 read white, black, white. 0x12,
    // 0x30 holds the indices 1, 2, 3. The 16-bit pixel is 0x7C00, low byte first: five red bits
    // set and the top bit clear, hence full red with alpha 0. The 32-bit pixel is stored blue,
    // green, red, alpha.
    const SCase cases[] = {
        {"1 bit", spec(3, 1, 1, {0xA0, 0, 0, 0}), ECF_A1R5G5B5, {White, Black, White}},
        {"4 bit",
         spec(3, 1, 4, {0x12, 0x30, 0, 0}, Palette),
         ECF_A1R5G5B5,
         {LoaderRed, LoaderGreen, Blue}},
        // Index 7 lies beyond the two stored entries and reads black.
        {"8 bit",
         spec(2, 2, 8, {7, 1, 0, 0, 1, 0, 0, 0}, {0x000000, 0xFF0000}),
         ECF_A1R5G5B5,
         {LoaderRed, Black, Black, LoaderRed}},
        {"16 bit keeps its top bit as alpha",
         spec(1, 1, 16, {0x00, 0x7C, 0, 0}),
         ECF_A1R5G5B5,
         {SColor(0, 255, 0, 0)}},
        {"32 bit keeps its fourth byte",
         spec(1, 1, 32, {0x30, 0x20, 0x10, 0x80}),
         ECF_A8R8G8B8,
         {SColor(0x80, 0x10, 0x20, 0x30)}},
        // Rows missing from the file read as zero; rows are stored bottom-up.
        {"short data",
         spec(1, 2, 24, {255, 255, 255, 0}),
         ECF_R8G8B8,
         {SColor(255, 0, 0, 0), White}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<IImage> image = loadWith(loader.get(), test::makeBmp(c.Spec));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), c.Format);
        EXPECT_EQ(colours(image.get()), c.Expected);
    }
}

TEST(ImageLoaderBMP, RunLengthCodesExpandIntoRows)
{
    Ref<IImageLoader> loader(createImageLoaderBMP());
    test::SBmpSpec rle8;
    rle8.Width = 4;
    rle8.Height = 4;
    rle8.BitsPerPixel = 8;
    rle8.Compression = 1;
    rle8.Palette = Palette;
    // Rows fill from the bottom up, so moving down in the codes moves up in the picture. After the
    // second line end the position is column 0 of row 1, counted from the top; the delta takes it
    // to column 1 of row 0, where the white pixel goes.
    rle8.Data = {
        0x02, 0x01, 0x00, 0x00,             // run of two, end of line
        0x00, 0x03, 0x02, 0x03, 0x04, 0x00, // odd literal run and its pad byte
        0x01, 0x01, 0x00, 0x00,             // run of one, end of line
        0x00, 0x02, 0x01, 0x01, 0x01, 0x04, // delta one right, one down; run of one
        0x00, 0x01,                         // end of bitmap
        0x04, 0x03,                         // never read
    };
    Ref<IImage> image = loadWith(loader.get(), test::makeBmp(rle8));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getColorFormat(), ECF_A1R5G5B5);
    // Pixels no code touches keep index 0, black: all of row 1, three in row 0 and the right half
    // of the bottom row.
    EXPECT_EQ(
        colours(image.get()),
        std::vector<SColor>({Black, White, Black, Black, Black, Black, Black, Black, LoaderGreen,
                             Blue, White, LoaderRed, LoaderRed, LoaderRed, Black, Black}));

    test::SBmpSpec rle4;
    rle4.Width = 3;
    rle4.Height = 2;
    rle4.BitsPerPixel = 4;
    rle4.Compression = 2;
    rle4.Palette = Palette;
    // The run byte 0x12 alternates 1, 2, 1. The literal takes 3, 4, 2 from 0x34, 0x20 and leaves
    // the last nibble unused; its two bytes are already an even count, so no pad byte follows.
    rle4.Data = {
        0x03, 0x12, 0x00, 0x00,             // run of three alternating nibbles, end of line
        0x00, 0x03, 0x34, 0x20, 0x00, 0x01, // literal of three from two bytes, end of bitmap
    };
    image = loadWith(loader.get(), test::makeBmp(rle4));
    ASSERT_TRUE(image);
    EXPECT_EQ(colours(image.get()),
              std::vector<SColor>({Blue, White, LoaderGreen, LoaderRed, LoaderGreen, LoaderRed}));

    // Codes that run past the image, the rows or the input stop there.
    rle8.Data = {0xFF, 0x01, 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFE, 0x01};
    // The data hold a run of 255 on a row of 4 pixels, a delta of 255 both ways, and a literal
    // that claims 254 pixels with one byte left.
    image = loadWith(loader.get(), test::makeBmp(rle8));
    ASSERT_TRUE(image);
    EXPECT_EQ(colours(image.get())[12], LoaderRed);
}

TEST(ImageLoaderBMP, RefusesHostileHeaders)
{
    Ref<IImageLoader> loader(createImageLoaderBMP());
    // Sixteen zero bytes are plenty for a 1 by 1 picture, so such files are refused for their
    // header fields, not for missing pixels.
    auto bmp = [](s32 w, s32 h, u16 bpp, u32 compression) {
        test::SBmpSpec s;
        s.Width = w;
        s.Height = h;
        s.BitsPerPixel = bpp;
        s.Compression = compression;
        s.Data = Bytes(16, 0);
        return test::makeBmp(s);
    };
    Bytes truncated = bmp(1, 1, 24, 0);
    truncated.resize(30);
    Bytes notBmp = bmp(1, 1, 24, 0);
    notBmp[1] = 'N';
    // The absurd size would need 100000 * 100000 * 4 bytes, 40 billion, more than 32 bits can
    // count. Compression 1 goes only with 8 bits and 2 only with 4, so the crossed pairs are
    // refused. A wrong mark and a depth of 2 bits are answered without a log line.
    expectRefusals(
        loader.get(),
        {
            {"not BM", notBmp, nullptr, nullptr},
            {"header cut short", truncated, "Could not read BMP header.", "bad.img"},
            {"zero width", bmp(0, 1, 24, 0), "BMP image size not supported.", "bad.img"},
            {"negative height", bmp(1, -1, 24, 0), "BMP image size not supported.", "bad.img"},
            {"absurd size", bmp(100000, 100000, 32, 0), "BMP image size not supported.", "bad.img"},
            {"bit fields", bmp(1, 1, 16, 3), "Compression mode not supported.", nullptr},
            {"RLE8 at 4 bits", bmp(1, 1, 4, 1), "Compression mode not supported.", nullptr},
            {"RLE4 at 8 bits", bmp(1, 1, 8, 2), "Compression mode not supported.", nullptr},
            {"2 bits", bmp(1, 1, 2, 0), nullptr, nullptr},
        });
}

TEST(ImageLoaderTGA, UncompressedAndRunLengthPixels)
{
    Ref<IImageLoader> loader(createImageLoaderTGA());
    struct SCase
    {
        const char* Name;
        test::STgaSpec Spec;
        ECOLOR_FORMAT Format;
        std::vector<SColor> Expected;
    };
    // The two-byte identifier sits between header and pixels, so every case also proves that the
    // loader skips it. Bit 0x20 of the descriptor marks a file stored top row first.
    auto tga = [](u8 type, u16 w, u16 h, u8 bpp, u8 descriptor, const Bytes& data) {
        test::STgaSpec s;
        s.ImageType = type;
        s.Width = w;
        s.Height = h;
        s.BitsPerPixel = bpp;
        s.Descriptor = descriptor;
        s.Data = data;
        s.Identifier = "id";
        return s;
    };
    // A map of 2 entries at 24 bits puts 6 bytes before the pixel; a loader that didn't skip them
    // would read the map as colour.
    test::STgaSpec mapped = tga(2, 1, 1, 24, 0x20, {0, 0, 255});
    mapped.ColorMapType = 1;
    mapped.ColorMapLength = 2;
    mapped.ColorMapEntrySize = 24;
    // Packet 0x01 is raw with 1 + 1 = 2 pixels, and 0x82 has its top bit set: a run of 2 + 1 = 3
    // blue ones, five in all. 0xFF asks for a run of 128 in a picture 2 wide, so it is cut after
    // two and the raw packet behind it is not needed. Pixels are stored blue first, so 1, 2, 3
    // becomes red 3, green 2, blue 1.
    const SCase cases[] = {
        {"bottom-up", tga(2, 1, 2, 24, 0, {255, 0, 0, 0, 0, 255}), ECF_R8G8B8, {LoaderRed, Blue}},
        {"top-down", tga(2, 1, 2, 24, 0x20, {255, 0, 0, 0, 0, 255}), ECF_R8G8B8, {Blue, LoaderRed}},
        {"16 bit", tga(2, 1, 1, 16, 0x20, {0x00, 0x7C}), ECF_A1R5G5B5, {SColor(0, 255, 0, 0)}},
        {"colour map skipped", mapped, ECF_R8G8B8, {LoaderRed}},
        {"run and raw packets",
         tga(10, 5, 1, 32, 0x20, {0x01, 0, 0, 255, 255, 0, 255, 0, 128, 0x82, 255, 0, 0, 255}),
         ECF_A8R8G8B8,
         {LoaderRed, SColor(128, 0, 255, 0), Blue, Blue, Blue}},
        {"packets cut at the end",
         tga(10, 2, 1, 24, 0x20, {0xFF, 1, 2, 3, 0x7F, 9, 9, 9}),
         ECF_R8G8B8,
         {SColor(255, 3, 2, 1), SColor(255, 3, 2, 1)}},
        {"short data",
         tga(2, 2, 1, 24, 0x20, {255, 255, 255}),
         ECF_R8G8B8,
         {White, SColor(255, 0, 0, 0)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<IImage> image = loadWith(loader.get(), test::makeTga(c.Spec));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), c.Format);
        EXPECT_EQ(colours(image.get()), c.Expected);
    }
}

TEST(ImageLoaderTGA, RefusesWhatItCannotRead)
{
    Ref<IImageLoader> loader(createImageLoaderTGA());
    auto tga = [](u8 type, u16 w, u16 h, u8 bpp) {
        test::STgaSpec s;
        s.ImageType = type;
        s.Width = w;
        s.Height = h;
        s.BitsPerPixel = bpp;
        s.Data = Bytes(12, 0);
        return test::makeTga(s);
    };
    // Types 1 and 9 are the colour-mapped counterparts of the accepted 2 and 10. Ten bytes can't
    // hold the 18-byte header, and 65535 is the most a 16-bit side can say, some 17 billion bytes
    // at 32 bits.
    expectRefusals(
        loader.get(),
        {
            {"colour-mapped", tga(1, 1, 1, 8), "Unsupported TGA file type", "bad.img"},
            {"run-length colour-mapped", tga(9, 1, 1, 8), "Unsupported TGA file type", "bad.img"},
            {"8 bits", tga(2, 1, 1, 8), "Unsupported TGA format", "bad.img"},
            {"zero width", tga(2, 0, 1, 24), "TGA image size not supported.", "bad.img"},
            {"absurd size", tga(10, 65535, 65535, 32), "TGA image size not supported.", "bad.img"},
            {"header cut short", Bytes(10, 0), "Could not read TGA header.", "bad.img"},
        });
}

TEST(ImageLoaderTGA, ContentNeedsTheFooterAndNamesNeedTheExtension)
{
    Ref<IImageLoader> loader(createImageLoaderTGA());
    test::STgaSpec spec;
    spec.Data = {1, 2, 3};
    EXPECT_TRUE(contentAccepted(loader.get(), test::makeTga(spec)));
    spec.Footer = false;
    EXPECT_FALSE(contentAccepted(loader.get(), test::makeTga(spec)));
    EXPECT_FALSE(contentAccepted(loader.get(), Bytes(25, 0)));
    EXPECT_TRUE(loader->isALoadableFileExtension("dir/a.tga"));
    EXPECT_TRUE(loader->isALoadableFileExtension("A.TGA"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.Tga"));
}

TEST(ImageLoaderPNG, ColourTypesBecomeRgbOrArgb)
{
    Ref<IImageLoader> loader(createImageLoaderPNG());
    struct SCase
    {
        const char* Name;
        test::SPngSpec Spec;
        ECOLOR_FORMAT Format;
        std::vector<SColor> Expected;
    };
    auto png = [](u32 w, u32 h, int type, int depth, const Bytes& rows) {
        test::SPngSpec s;
        s.Width = w;
        s.Height = h;
        s.ColorType = type;
        s.BitDepth = depth;
        s.Rows = rows;
        return s;
    };
    test::SPngSpec palette = png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    palette.Palette = {255, 0, 0, 0, 0, 255};
    palette.PaletteAlpha = {128, 255};
    // Adam7 interlacing sends a picture in seven passes. At 3 by 3 two of them are empty, since
    // they start at column 4 or row 4, and the loader has to cope with that.
    test::SPngSpec interlaced = png(3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
    // Each pixel gets its own values, so one written to the wrong place shows. i * 20 reaches 160
    // at most and fits a byte.
    for (int i = 0; i < 9; ++i)
        interlaced.Rows.insert(interlaced.Rows.end(), {u8(i * 20), u8(200 - i), 7, u8(255 - i)});
    interlaced.Interlaced = true;
    std::vector<SColor> interlacedColours;
    for (int i = 0; i < 9; ++i)
        interlacedColours.push_back(SColor(255 - i, i * 20, 200 - i, 7));
    // 16-bit samples keep their high byte, 0x1234 giving 0x12. 0x1B is 00 01 10 11, and two bits
    // widen by 255 / 3 = 85 a step: 0, 85, 170, 255. Grey spreads to all three channels, and the
    // format with alpha is chosen when the file has an alpha channel or tRNS entries.
    const SCase cases[] = {
        {"palette with tRNS", palette, ECF_A8R8G8B8, {SColor(128, 255, 0, 0), Blue}},
        {"16-bit grey",
         png(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xFF, 0xFF}),
         ECF_R8G8B8,
         {SColor(255, 0x12, 0x12, 0x12), White}},
        {"2-bit grey",
         png(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}),
         ECF_R8G8B8,
         {Black, SColor(255, 85, 85, 85), SColor(255, 170, 170, 170), White}},
        {"grey with alpha",
         png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50}),
         ECF_A8R8G8B8,
         {SColor(50, 100, 100, 100)}},
        {"RGB",
         png(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}),
         ECF_R8G8B8,
         {SColor(255, 1, 2, 3), SColor(255, 4, 5, 6)}},
        {"interlaced RGBA", interlaced, ECF_A8R8G8B8, interlacedColours},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<IImage> image = loadWith(loader.get(), test::makePng(c.Spec));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), c.Format);
        EXPECT_EQ(colours(image.get()), c.Expected);
    }
}

TEST(ImageLoaderPNG, NamesAndContent)
{
    Ref<IImageLoader> loader(createImageLoaderPNG());
    EXPECT_TRUE(loader->isALoadableFileExtension("a.png"));
    EXPECT_TRUE(loader->isALoadableFileExtension("a.b.PNG"));
    EXPECT_FALSE(loader->isALoadableFileExtension("picture.Png"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.png.bak"));
    test::SPngSpec spec;
    spec.Rows = {1, 2, 3};
    EXPECT_TRUE(contentAccepted(loader.get(), test::makePng(spec)));
    // A PNG signature is eight bytes, so seven can't match whatever they hold.
    EXPECT_FALSE(contentAccepted(loader.get(), Bytes(7, 0x89)));
}

TEST(ImageLoaderPNG, BrokenFilesAnswerNullWithTheirLine)
{
    Ref<IImageLoader> loader(createImageLoaderPNG());
    test::SPngSpec spec;
    spec.Width = 16;
    spec.Height = 16;
    spec.Rows = test::gradientRgb(16, 16);
    Bytes cut = test::makePng(spec);
    // Half the file still starts with a good signature, so it gets past the first checks and fails
    // later, while the picture is read.
    cut.resize(cut.size() / 2);
    test::SPngSpec wide;
    // One pixel past the limit. At one bit a pixel the single row stays small: (width + 7) / 8
    // rounds up to whole bytes.
    wide.Width = MaxLoadedImageSide + 1;
    wide.ColorType = PNG_COLOR_TYPE_GRAY;
    wide.BitDepth = 1;
    wide.Rows = Bytes((wide.Width + 7) / 8, 0);
    expectRefusals(loader.get(),
                   {
                       {"too short", Bytes(4, 0x89), "LOAD PNG: can't read file\n", "bad.img"},
                       {"no signature", Bytes(64, 'x'), "LOAD PNG: not really a png\n", "bad.img"},
                   });
    for (const Bytes& file : {cut, test::makePng(wide)}) {
        test::LogCapture log;
        EXPECT_FALSE(loadWith(loader.get(), file));
        EXPECT_EQ(log.count("PNG FATAL ERROR", ELL_ERROR), 1u);
    }
}

TEST(ImageLoaderJPG, DecodesToRgb)
{
    Ref<IImageLoader> loader(createImageLoaderJPG());
    const Bytes rgb = test::gradientRgb(24, 16);
    Ref<IImage> image = loadWith(loader.get(), test::makeJpeg(24, 16, rgb, 95));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
    EXPECT_EQ(image->getDimension(), Size(24, 16));
    const Bytes pixels = test::pixelBytes(image.get());
    ASSERT_EQ(pixels.size(), rgb.size());
    // JPEG is lossy, so each channel may be off by up to 24 even at quality 95. The sizes are
    // compared first because the loop indexes both arrays.
    for (size_t i = 0; i < rgb.size(); ++i)
        ASSERT_NEAR(pixels[i], rgb[i], 24) << i;
}

TEST(ImageLoaderJPG, NamesAndContent)
{
    Ref<IImageLoader> loader(createImageLoaderJPG());
    // The .jpg may stand before a further extension here, whereas the PNG loader turns down
    // a.png.bak.
    EXPECT_TRUE(loader->isALoadableFileExtension("photo.jpg.bak"));
    EXPECT_TRUE(loader->isALoadableFileExtension("A.JPG"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.jpeg"));

    Bytes jfif = test::makeJpeg(8, 8, test::gradientRgb(8, 8));
    EXPECT_TRUE(contentAccepted(loader.get(), jfif));
    Bytes exif = jfif;
    // Offset 6 follows the start marker, the APP0 marker and its length, two bytes each, and is
    // where the JFIF tag stands. Only the tag is changed, so the refusal below is due to it alone.
    exif[6] = 'E';
    exif[7] = 'x';
    exif[8] = 'i';
    exif[9] = 'f';
    EXPECT_FALSE(contentAccepted(loader.get(), exif));
    // Nine bytes stop one letter short of the whole tag.
    EXPECT_FALSE(contentAccepted(loader.get(), Bytes(jfif.begin(), jfif.begin() + 9)));
}

TEST(ImageLoaderJPG, TruncatedAndBrokenFilesNeverReadPastTheirEnd)
{
    Ref<IImageLoader> loader(createImageLoaderJPG());
    const Bytes whole = test::makeJpeg(64, 64, test::gradientRgb(64, 64));
    {
        // The decoder meets an end-of-image marker and keeps what it decoded.
        test::LogCapture log;
        // Two thirds of the file hold the headers and part of the picture. The loader logs a fatal
        // line and still returns an image of the full size, so that line doesn't imply a null
        // result.
        Ref<IImage> image =
            loadWith(loader.get(), Bytes(whole.begin(), whole.begin() + whole.size() * 2 / 3));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getDimension(), Size(64, 64));
        EXPECT_EQ(log.count("JPEG FATAL ERROR", ELL_ERROR), 1u);
    }
    // Forty bytes end long before the picture does, 300 bytes of 0xFF never hold a start marker,
    // and the last file announces a segment of 0xFFFF bytes and ends there.
    for (const Bytes& file : {Bytes(whole.begin(), whole.begin() + 40), Bytes(300, 0xFF),
                              Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}}) {
        test::LogCapture log;
        EXPECT_FALSE(loadWith(loader.get(), file));
        EXPECT_GE(log.count("JPEG FATAL ERROR", ELL_ERROR), 1u);
    }
}

TEST(ImageLoaders, ContentPassFindsABitmapNamedAsTga)
{
    // The driver's order and passes: names first, then content, each from the start.
    const Ref<IImageLoader> loaders[] = {
        Ref<IImageLoader>(createImageLoaderBMP()), Ref<IImageLoader>(createImageLoaderJPG()),
        Ref<IImageLoader>(createImageLoaderTGA()), Ref<IImageLoader>(createImageLoaderPNG())};
    const Bytes bmp = test::makeBmp24(2, 1, {9, 8, 7, 6, 5, 4});
    Ref<io::IReadFile> file(test::readFileOver(bmp, "a.tga"));
    test::LogCapture log;

    Ref<IImage> image;
    // An attempt to load moves the file position, hence the seek before each one. Testing image
    // first stops the search at the first success.
    for (const auto& loader : loaders) {
        if (!image && loader->isALoadableFileExtension(file->getFileName())) {
            file->seek(0);
            image.reset(loader->loadImage(file.get()));
        }
    }
    // The TGA loader took the name, read the bitmap as a TGA header and refused it. The null image
    // is what lets the second pass load anything.
    EXPECT_FALSE(image);
    EXPECT_EQ(log.count("Unsupported TGA file type"), 1u);
    for (const auto& loader : loaders) {
        // Two seeks are needed: the format check reads from the start, and loading has to begin
        // there again.
        file->seek(0);
        if (!image && loader->isALoadableFileFormat(file.get())) {
            file->seek(0);
            image.reset(loader->loadImage(file.get()));
        }
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
    EXPECT_EQ(test::pixelBytes(image.get()), Bytes({9, 8, 7, 6, 5, 4}));
}

// Text chunks and segments the loaders do not use are passed over, never
// inflated nor kept: such a picture costs what the plain one does and gives
// its pixels, from memory or from a disk file.
TEST(ImageLoaders, TextAndSegmentsCostNothing)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    // Eight text chunks of 4 MiB each once inflated, in 4 KiB each.
    test::SPngSpec png;
    png.Width = png.Height = 16;
    png.Rows = test::gradientRgb(16, 16);
    test::SPngSpec text = png;
    // Together these would inflate to 8 * 4 = 32 MiB, against a limit of 64 KiB below.
    text.TextChunks = 8;
    text.TextBytes = 4 << 20;
    test::SPhotoSpec photo;
    photo.Width = photo.Height = 16;
    photo.Jfif = true;
    const Bytes rgb = test::gradientRgb(16, 16);
    // 16 pixels of 3 bytes make rows of 48 bytes. The lambda holds rgb by reference and flood gets
    // a copy of it, so rgb must last until both photos are built.
    photo.Row = [&rgb](uint32_t y, uint8_t* row) { std::memcpy(row, &rgb[y * 48], 48); };
    test::SPhotoSpec flood = photo;
    flood.Orientation = 1;
    flood.FillerSegments = 40;
    const struct
    {
        const char* Name;
        Ref<IImageLoader> Loader;
        Bytes Plain, Heavy;
    } cases[] = {
        {"text chunks", Ref<IImageLoader>(createImageLoaderPNG()), test::makePng(png),
         test::makePng(text)},
        {"APP1 segments", Ref<IImageLoader>(createImageLoaderJPG()), test::makePhoto(photo),
         test::makePhoto(flood)},
    };
    // Bytes a loader may inflate (the PNG's data are 784), hold at once and
    // allocate in all (its buffers and the decoder's).
    const int64_t mostInflated = 64 << 10, mostHeld = 512 << 10, mostAllocated = 1 << 20;
    const std::string path = ::testing::TempDir() + "heavy-" + std::to_string(getpid());
    for (const auto& c : cases) {
        ASSERT_TRUE(test::writeFile(path, c.Heavy));
        Ref<IImage> plain = loadWith(c.Loader.get(), c.Plain);
        ASSERT_TRUE(plain);
        for (bool fromDisk : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (fromDisk ? " from a disk file" : " in memory"));
            Ref<io::IReadFile> file(fromDisk ? io::createReadFile(path.c_str())
                                             : test::readFileOver(c.Heavy, "heavy"));
            ASSERT_TRUE(file);
            // Started once the file is open, so that only loading is measured; the limits are
            // checked before pixelBytes makes its copies.
            test::HeapProbe probe;
            test::InflateCounter inflated;
            Ref<IImage> heavy(c.Loader->loadImage(file.get()));
            EXPECT_LT(inflated.bytes(), mostInflated);
            EXPECT_LT(probe.peak(), mostHeld);
            EXPECT_LT(probe.allocated(), mostAllocated);
            ASSERT_TRUE(heavy);
            EXPECT_EQ(test::pixelBytes(heavy.get()), test::pixelBytes(plain.get()));
        }
    }
    std::remove(path.c_str());
}

// A progressive JPEG repeating its last scan thousands of times, and a PNG
// whose compressed data go on for hundreds of MiB past its last row, cost
// what their pixels cost: the JPEG is refused before the first scan past
// the hundredth, the PNG's reading ends at its last row, its image whole.
// Neither file is read much further.
TEST(ImageLoaders, RepeatedScansAndDataPastTheRowsAreNotRead)
{
    Ref<IImageLoader> jpeg(createImageLoaderJPG());
    // The picture holds six scans: 94 more make the most a JPEG may hold.
    const struct
    {
        // How often the last scan is repeated: 6 + 94 = 100 scans still load, 6 + 95 = 101 do not.
        // With 20000 the file is long enough to show that the refusal comes early.
        int Repeats;
        bool Loads;
    } scans[] = {{94, true}, {95, false}, {20000, false}};
    for (const auto& c : scans) {
        SCOPED_TRACE(std::to_string(c.Repeats) + " repeats");
        const Bytes bytes = test::repeatedScansJpeg(512, c.Repeats);
        Ref<io::IReadFile> file(test::readFileOver(bytes, "scans.jpg"));
        test::LogCapture log;
        Ref<IImage> image(jpeg->loadImage(file.get()));
        EXPECT_EQ(bool(image), c.Loads);
        if (!c.Loads) {
            // The read position tells where the loader gave up: within the first 64 KiB, however
            // many scans follow.
            EXPECT_LT(file->getPos(), 64 << 10) << "of " << bytes.size();
        }
    }

    Ref<IImageLoader> png(createImageLoaderPNG());
    // Interlaced rows come in several passes, so reading may end only after the last row of the
    // last pass.
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        test::SPngSpec spec;
        spec.Width = spec.Height = 64;
        spec.Rows = test::gradientRgb(64, 64);
        spec.Interlaced = interlaced;
        const Bytes plain = test::makePng(spec);
        // The plain rows inflate to 64 * (1 + 192) = 12352 bytes, a filter byte before each. The
        // limit of 2 MiB below leaves room for reading ahead, but not for the 256 MiB added here.
        const Bytes heavy = test::withDataPastRows(plain, uint64_t(256) << 20);
        Ref<io::IReadFile> file(test::readFileOver(heavy, "rows.png"));
        test::LogCapture log;
        test::InflateCounter inflated;
        Ref<IImage> image(png->loadImage(file.get()));
        EXPECT_LT(inflated.bytes(), 2 << 20);
        EXPECT_LT(file->getPos(), 64 << 10) << "of " << heavy.size();
        // Data left unread behind the last row are no error, so the loader stays silent.
        EXPECT_TRUE(log.lines().empty());
        ASSERT_TRUE(image);
        EXPECT_EQ(test::pixelBytes(image.get()),
                  test::pixelBytes(loadWith(png.get(), plain).get()));
    }
}
