/*
 * Runs each image writer against files held in memory and checks what comes out. Writers are made
 * by their factory functions, and most results pass through one helper that writes an image and
 * returns the bytes. Simple formats are compared byte for byte with hand-built files, while PNG
 * and JPEG output is read back through the matching loader and compared as pixels. A file with a
 * limited byte budget makes writes fail at a chosen point, and captured log lines show how some
 * refusals are reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/VizMemory.h"
#include "engine/io/IReadFile.h"
#include "engine/video/CImage.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryWriteFile.h"

using namespace viz;
using namespace viz::video;
using test::Bytes;
using test::imageOf;
using test::loadWith;
using test::Ref;
using test::words;

namespace
{

typedef core::dimension2d<s32> Size;

//! Accepts only a budget of bytes, then writes nothing more.
class ShortWriteFile : public test::MemoryWriteFile
{
public:
    explicit ShortWriteFile(size_t budget) : Budget(budget) {}
    // Passes on as much as the budget still covers and reports that shorter count. With a budget
    // of 58, a 54-byte write leaves 4, an 8-byte write then stores 4, and later writes return 0.
    s32 write(const void* buffer, u32 count) override
    {
        const u32 n = count < Budget ? count : static_cast<u32>(Budget);
        Budget -= n;
        return n ? test::MemoryWriteFile::write(buffer, n) : 0;
    }

private:
    size_t Budget;
};

// Writes the image to a fresh file and returns its bytes. Without ok a failed write fails the test
// here; with ok the result goes to the caller, so a refusal can be checked together with the bytes
// left behind.
Bytes written(IImageWriter* writer, IImage* image, u32 param = 0, bool* ok = nullptr)
{
    Ref<test::MemoryWriteFile> file(new test::MemoryWriteFile("out"));
    const bool result = writer->writeImage(file.get(), image, param);
    if (ok)
        *ok = result;
    else
        EXPECT_TRUE(result);
    return file->bytes();
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Eight zero bytes, then the 17-character signature and its closing zero: 26 bytes in all.
const Bytes TgaFooter = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                         'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

} // namespace

TEST(ImageWriter, FirstWriterInDriverOrderChoosesByName)
{
    // The order matters and must match names below, because both arrays are read with the same
    // index and the first writer that accepts a name wins.
    const Ref<IImageWriter> writers[] = {
        Ref<IImageWriter>(createImageWriterBMP()), Ref<IImageWriter>(createImageWriterJPG()),
        Ref<IImageWriter>(createImageWriterTGA()), Ref<IImageWriter>(createImageWriterPSD()),
        Ref<IImageWriter>(createImageWriterPCX()), Ref<IImageWriter>(createImageWriterPNG()),
        Ref<IImageWriter>(createImageWriterPPM())};
    const char* names[] = {"BMP", "JPG", "TGA", "PSD", "PCX", "PNG", "PPM"};
    // An empty second value means that no writer accepts the name. "shot.bmp.png" goes to BMP
    // because that writer is asked before PNG and accepts ".bmp" in the middle of a name, whereas
    // "photo.jpg.bak" is refused by all seven. Upper case is accepted for some formats only, and
    // mixed case such as ".Jpg" is not.
    const std::pair<const char*, const char*> cases[] = {
        {"shot.bmp.png", "BMP"}, {"a.BMP", "BMP"},     {"photo.JPEG", "JPG"},
        {"photo.jpeg", "JPG"},   {"photo.jpg", "JPG"}, {"photo.Jpg", ""},
        {"photo.jpg.bak", ""},   {"a.tga", "TGA"},     {"a.TGA", "TGA"},
        {"a.psd", "PSD"},        {"a.pcx", "PCX"},     {"a.PCX", ""},
        {"a.PNG", "PNG"},        {"a.png", "PNG"},     {"a.ppm", "PPM"},
        {"a.PPM", ""},           {"jpg", ""},
    };
    for (const auto& c : cases) {
        std::string chosen;
        for (size_t i = 0; i < 7 && chosen.empty(); ++i)
            if (writers[i]->isAWriteableFileExtension(c.first))
                chosen = names[i];
        EXPECT_EQ(chosen, c.second) << c.first;
    }
    // A null name must give false, not a crash.
    EXPECT_FALSE(writers[0]->isAWriteableFileExtension(nullptr));
}

TEST(ImageWriter, BmpIs24BitBottomUpWithPaddedRows)
{
    Ref<IImageWriter> bmp(createImageWriterBMP());
    Ref<CImage> image = imageOf(ECF_R8G8B8, 1, 2, {1, 2, 3, 4, 5, 6});
    // The size field 62 is the 54 header bytes plus two rows of 4; the later 8 is the pixel data
    // alone.
    const Bytes header = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                          1,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 8, 0,
                          0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    // The bottom row 4, 5, 6 comes first, reversed to 6, 5, 4, and one zero pads its three bytes
    // to a multiple of four.
    EXPECT_EQ(written(bmp.get(), image.get()), concat({header, {6, 5, 4, 0, 3, 2, 1, 0}}));

    // Every format stores blue, green, red.
    struct SCase
    {
        ECOLOR_FORMAT Format;
        Bytes Pixel;
        Bytes Stored;
    };
    // Five-bit channels are only shifted up, so a full 31 is stored as 0xF8 and not 0xFF. The
    // alpha 0x80 of the last case is dropped.
    const SCase formats[] = {
        {ECF_R5G6B5, {0x00, 0xF8}, {0x00, 0x00, 0xF8, 0}},
        {ECF_A1R5G5B5, {0x1F, 0x00}, {0xF8, 0x00, 0x00, 0}},
        {ECF_A8R8G8B8, words({0x80102030}), {0x30, 0x20, 0x10, 0}},
    };
    for (const SCase& f : formats) {
        Ref<CImage> one = imageOf(f.Format, 1, 1, f.Pixel);
        const Bytes file = written(bmp.get(), one.get());
        ASSERT_EQ(file.size(), 58u);
        EXPECT_EQ(Bytes(file.begin() + 54, file.end()), f.Stored) << f.Format;
    }

    bool ok = true;
    Ref<CImage> alpha(VIZ_NEW CImage(ECF_A8, Size(1, 1)));
    // An unsupported format has to be refused before the header goes out, so the file stays empty.
    EXPECT_TRUE(written(bmp.get(), alpha.get(), 0, &ok).empty());
    EXPECT_FALSE(ok);
    // Room for the header and one of the two rows, so the failure falls on the second row.
    ShortWriteFile shortFile(54 + 4);
    EXPECT_FALSE(bmp->writeImage(&shortFile, image.get(), 0));
    EXPECT_EQ(shortFile.bytes().size(), 58u);
}

TEST(ImageWriter, TgaIsUncompressedTopDownWithFooter)
{
    Ref<IImageWriter> tga(createImageWriterTGA());
    // The last byte combines 0x20, for rows stored from the top, with the number of alpha bits: 8
    // here, 0 for 24-bit pixels and 1 for 16-bit pixels.
    const Bytes argbHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
    Ref<CImage> argb =
        imageOf(ECF_A8R8G8B8, 2, 1, concat({words({0x80112233}), words({0xFF445566})}));
    EXPECT_EQ(written(tga.get(), argb.get()),
              concat({argbHeader, words({0x80112233}), words({0xFF445566}), TgaFooter}));

    const Bytes rgbHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 24, 0x20};
    Ref<CImage> rgb = imageOf(ECF_R8G8B8, 1, 2, {1, 2, 3, 4, 5, 6});
    // Rows keep their order and get no padding; only the bytes within each pixel are reversed.
    EXPECT_EQ(written(tga.get(), rgb.get()), concat({rgbHeader, {3, 2, 1, 6, 5, 4}, TgaFooter}));

    // R5G6B5 becomes A1R5G5B5 with every alpha bit set.
    const Bytes shortHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0x21};
    // Pure blue 0x001F becomes 0x801F, stored low byte first as 0x1F, 0x80.
    Ref<CImage> r5g6b5 = imageOf(ECF_R5G6B5, 1, 1, {0x1F, 0x00});
    EXPECT_EQ(written(tga.get(), r5g6b5.get()), concat({shortHeader, {0x1F, 0x80}, TgaFooter}));

    // The header holds 16-bit sizes: wider images are refused before writing.
    bool ok = true;
    Ref<CImage> wide(VIZ_NEW CImage(ECF_R8G8B8, Size(65536, 1)));
    EXPECT_TRUE(written(tga.get(), wide.get(), 0, &ok).empty());
    EXPECT_FALSE(ok);
    // Header, pixels and all but one of the 26 footer bytes fit, so a cut in the footer alone must
    // also make the write fail.
    ShortWriteFile shortFile(18 + 6 + 25);
    EXPECT_FALSE(tga->writeImage(&shortFile, rgb.get(), 0));
}

TEST(ImageWriter, PpmIsPlainTextWithABreakAfterEveryFifthPixel)
{
    Ref<IImageWriter> ppm(createImageWriterPPM());
    Ref<CImage> image(VIZ_NEW CImage(ECF_R8G8B8, Size(2, 3)));
    image->setPixel(0, 0, SColor(255, 255, 0, 7));
    image->setPixel(1, 2, SColor(255, 1, 20, 100));
    // The break counts pixels across the whole image and ignores the width of 2. The fifth pixel
    // is followed by a line break in place of the two spaces, and the sixth, at (1, 2), keeps its
    // trailing spaces.
    const std::string expected = "P3\n2 3\n255\n"
                                 "255 000 007  000 000 000  000 000 000  000 000 000  000 000 000\n"
                                 "001 020 100  ";
    const Bytes file = written(ppm.get(), image.get());
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);

    // The text header takes 11 bytes, so the write breaks off inside the first pixel.
    ShortWriteFile shortFile(12);
    EXPECT_FALSE(ppm->writeImage(&shortFile, image.get(), 0));
}

TEST(ImageWriter, PsdAndPcxRefuseWithAWarning)
{
    test::LogCapture log;
    Ref<IImageWriter> psd(createImageWriterPSD());
    Ref<IImageWriter> pcx(createImageWriterPCX());
    Ref<CImage> image(VIZ_NEW CImage(ECF_R8G8B8, Size(1, 1)));
    // Both writers share this file, so one emptiness check covers them both.
    test::MemoryWriteFile file;
    EXPECT_FALSE(psd->writeImage(&file, image.get(), 0));
    EXPECT_FALSE(pcx->writeImage(&file, image.get(), 0));
    EXPECT_TRUE(file.bytes().empty());
    EXPECT_EQ(log.count("PSD writer not yet implemented. Image not written.", ELL_WARNING), 1u);
    EXPECT_EQ(log.count("PCX writer not yet implemented. Image not written.", ELL_WARNING), 1u);
}

TEST(ImageWriter, PngRoundTripKeepsEveryPixel)
{
    Ref<IImageWriter> writer(createImageWriterPNG());
    Ref<IImageLoader> loader(createImageLoaderPNG());
    struct SCase
    {
        ECOLOR_FORMAT Format;
        ECOLOR_FORMAT Loaded;
    };
    // PNG output is 8 bits per channel, so the 16-bit formats load back as wider ones; formats
    // with alpha keep an alpha channel.
    const SCase cases[] = {{ECF_A1R5G5B5, ECF_A8R8G8B8},
                           {ECF_R5G6B5, ECF_R8G8B8},
                           {ECF_R8G8B8, ECF_R8G8B8},
                           {ECF_A8R8G8B8, ECF_A8R8G8B8}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Format);
        Ref<CImage> image(VIZ_NEW CImage(c.Format, Size(5, 3)));
        for (u32 y = 0; y < 3; ++y)
            for (u32 x = 0; x < 5; ++x)
                image->setPixel(x, y, SColor(x * 60, 255 - x * 50, y * 100, 33 * (x + y)));
        const Bytes png = written(writer.get(), image.get());
        Ref<IImage> back = loadWith(loader.get(), png, "back.png");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getColorFormat(), c.Loaded);
        ASSERT_EQ(back->getDimension(), Size(5, 3));
        for (u32 y = 0; y < 3; ++y)
            for (u32 x = 0; x < 5; ++x)
                EXPECT_EQ(back->getPixel(x, y), image->getPixel(x, y)) << x << "," << y;
    }

    // An A1R5G5B5 image gets alpha 255 where its bit is set and 0 elsewhere.
    Ref<CImage> bits = imageOf(ECF_A1R5G5B5, 2, 1, {0x00, 0xFC, 0x00, 0x7C});
    // The pixels are 0xFC00 and 0x7C00, full red with and without the alpha bit. Red 31 widens to
    // 255 here, and it survives even where alpha is 0.
    Ref<IImage> back = loadWith(loader.get(), written(writer.get(), bits.get()), "bits.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixel(0, 0), SColor(255, 255, 0, 0));
    EXPECT_EQ(back->getPixel(1, 0), SColor(0, 255, 0, 0));
}

TEST(ImageWriter, PngRefusesWhatItCannotWrite)
{
    test::LogCapture log;
    Ref<IImageWriter> writer(createImageWriterPNG());
    bool ok = true;
    Ref<CImage> alpha(VIZ_NEW CImage(ECF_A8, Size(2, 2)));
    EXPECT_TRUE(written(writer.get(), alpha.get(), 0, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(writer->writeImage(nullptr, alpha.get(), 0));

    Ref<CImage> image(VIZ_NEW CImage(ECF_R8G8B8, Size(4, 4)));
    // Twenty bytes hold the 8-byte PNG signature but end inside the first chunk, before any pixel
    // data.
    ShortWriteFile shortFile(20);
    EXPECT_FALSE(writer->writeImage(&shortFile, image.get(), 0));
    // Stops the test here when nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().Text, "PNG FATAL ERROR");
    EXPECT_EQ(log.lines().back().Hint, "Write Error");

    // An image without pixels is refused as well.
    Ref<CImage> empty(VIZ_NEW CImage(ECF_R8G8B8, Size(0, 0)));
    test::MemoryWriteFile file;
    EXPECT_FALSE(writer->writeImage(&file, empty.get(), 0));
}

TEST(ImageWriter, JpegRoundTripAndDefaultQuality)
{
    Ref<IImageWriter> writer(createImageWriterJPG());
    Ref<IImageLoader> loader(createImageLoaderJPG());
    const Bytes rgb = test::gradientRgb(32, 16);
    Ref<CImage> image = imageOf(ECF_R8G8B8, 32, 16, rgb);

    // Quality 0 stands for the default of 75: the two files must be identical, while 90 must give
    // a different one.
    const Bytes atZero = written(writer.get(), image.get(), 0);
    EXPECT_EQ(atZero, written(writer.get(), image.get(), 75));
    EXPECT_NE(atZero, written(writer.get(), image.get(), 90));

    Ref<IImage> back = loadWith(loader.get(), atZero, "back.jpg");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getColorFormat(), ECF_R8G8B8);
    // The sizes must agree before the loop below indexes both byte arrays together.
    ASSERT_EQ(back->getDimension(), Size(32, 16));
    const Bytes decoded = test::pixelBytes(back.get());
    // JPEG is lossy, so the mean difference per byte is bounded instead of demanding equality. For
    // 32 * 16 * 3 = 1536 bytes the sum must stay below 9216.
    long error = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        error += std::abs(int(decoded[i]) - int(rgb[i]));
    EXPECT_LT(error / long(rgb.size()), 6);

    // Other formats are converted to red, green, blue rows first.
    Ref<CImage> argb(VIZ_NEW CImage(ECF_A8R8G8B8, Size(8, 8)));
    argb->fill(SColor(255, 200, 40, 10));
    Ref<IImage> solid = loadWith(loader.get(), written(writer.get(), argb.get(), 95), "s.jpg");
    ASSERT_TRUE(solid);
    // One flat colour leaves little for compression to distort, so a tolerance of 3 suffices to
    // catch swapped channels.
    const SColor c = solid->getPixel(4, 4);
    EXPECT_NEAR(int(c.getRed()), 200, 3);
    EXPECT_NEAR(int(c.getGreen()), 40, 3);
    EXPECT_NEAR(int(c.getBlue()), 10, 3);
}

TEST(ImageWriter, JpegWriteErrorsAnswerFalse)
{
    test::LogCapture log;
    Ref<IImageWriter> writer(createImageWriterJPG());
    Ref<CImage> image = imageOf(ECF_R8G8B8, 64, 64, test::gradientRgb(64, 64));
    ShortWriteFile shortFile(100);
    EXPECT_FALSE(writer->writeImage(&shortFile, image.get(), 0));
    // Counted before the refusals below, so it covers only the cut-off write.
    EXPECT_EQ(log.count("JPEG FATAL ERROR", ELL_ERROR), 1u);

    Ref<CImage> empty(VIZ_NEW CImage(ECF_R8G8B8, Size(0, 0)));
    test::MemoryWriteFile file;
    EXPECT_FALSE(writer->writeImage(&file, empty.get(), 0));
    Ref<CImage> alpha(VIZ_NEW CImage(ECF_A8, Size(2, 2)));
    EXPECT_FALSE(writer->writeImage(&file, alpha.get(), 0));
}
