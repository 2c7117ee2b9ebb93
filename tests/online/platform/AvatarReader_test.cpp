/*
 * Checks how the avatar reader turns PNG and JPEG pictures, from memory or from a file, into a
 * square of at most 64 cells a side, and what it answers for input it does not take. Pictures are
 * built from a description, read, and mostly compared by colour at chosen cells. The reader hands
 * back the square, or none with a refusal telling why; a test often sets the refusal to another
 * value first, to see it written. Other tests measure the bytes inflated and allocated, or stop a
 * reading part way through a flag.
 */
#include "online/platform/AvatarReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/IImage.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InflateCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PhotoBuilder.h"
#include "tests/support/Ref.h"
#include "tests/support/WriteFile.h"

using test::Bytes;
using test::Ref;
using test::SRgb8;

namespace
{

// Each two of these differ by far more than the tolerance of near in at least one channel, so
// quadrants that changed places cannot pass.
const SRgb8 kRed{230, 20, 20}, kBlue{20, 30, 220}, kGreen{20, 200, 40}, kWhite{250, 250, 250};

//! Rows of an RGB picture in four quadrants: red, blue over green, white.
std::function<void(uint32_t, uint8_t*)> quadrants(uint32_t width, uint32_t height)
{
    // The sizes are captured by value, so the function may outlive this call and be kept in a
    // picture's description. With an odd side the right or bottom half has the extra pixel: 37
    // columns split into 18 and 19.
    return [width, height](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < width; ++x, row += 3) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const SRgb8& c = bottom ? (right ? kWhite : kGreen) : (right ? kBlue : kRed);
            row[0] = c.R, row[1] = c.G, row[2] = c.B;
        }
    };
}

Bytes flatRows(uint32_t width, uint32_t height, std::initializer_list<uint8_t> pixel)
{
    // Repeats the given bytes width x height times, whatever they stand for. For packed pixels the
    // width is therefore counted in bytes: 90 pixels of 4 bits take 45, and 64 pixels of 2 bits
    // take 16.
    Bytes rows;
    for (uint32_t i = 0; i < width * height; ++i)
        rows.insert(rows.end(), pixel);
    return rows;
}

test::SPhotoSpec flatPhoto(uint32_t width, uint32_t height, SRgb8 c)
{
    test::SPhotoSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Row = [width, c](uint32_t, uint8_t* row) {
        for (uint32_t x = 0; x < width; ++x, row += 3)
            row[0] = c.R, row[1] = c.G, row[2] = c.B;
    };
    return spec;
}

// The colour types are those of the PNG format: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB
// with alpha. The rows must already be packed as type and depth ask.
Bytes png(uint32_t width, uint32_t height, int colorType, int bitDepth, const Bytes& rows,
          bool interlaced = false, const Bytes& palette = {}, const Bytes& alpha = {})
{
    test::SPngSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.ColorType = colorType;
    spec.BitDepth = bitDepth;
    spec.Rows = rows;
    spec.Interlaced = interlaced;
    spec.Palette = palette;
    spec.PaletteAlpha = alpha;
    return test::makePng(spec);
}

Ref<viz::video::IImage> read(const Bytes& bytes, E_PICTURE_REFUSAL& refusal)
{
    return Ref<viz::video::IImage>(
        AvatarReader::readMemory(bytes.data(), bytes.size(), 64, refusal));
}

::testing::AssertionResult near(viz::video::IImage* image, int x, int y, SRgb8 c, int alpha = 255,
                                int tolerance = 12)
{
    const viz::video::SColor p = image->getPixel(viz::u32(x), viz::u32(y));
    // Channels become int before the subtraction, so a difference below zero stays negative for
    // abs. The colour may be off by the tolerance, which leaves room for JPEG loss and scaling;
    // alpha may be off by 2 whatever the tolerance.
    if (std::abs(int(p.getRed()) - c.R) <= tolerance &&
        std::abs(int(p.getGreen()) - c.G) <= tolerance &&
        std::abs(int(p.getBlue()) - c.B) <= tolerance && std::abs(int(p.getAlpha()) - alpha) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << x << ", " << y << ") is " << p.getRed() << ", " << p.getGreen() << ", "
           << p.getBlue() << ", " << p.getAlpha() << " for " << int(c.R) << ", " << int(c.G) << ", "
           << int(c.B) << ", " << alpha;
}

//! The 64-cell square's quadrants, by cells near its corners and near its
//! centre.
void expectQuadrants(viz::video::IImage* square, SRgb8 topLeft, SRgb8 topRight, SRgb8 bottomLeft,
                     SRgb8 bottomRight)
{
    // The quadrants meet between cells 31 and 32. Cells 16 and 48 lie well inside them; 27 and 36
    // have four cells between them and the border. If a 192 x 128 picture were cut at its left
    // edge, the border, at column 96, would fall on cell 48: cells 16 and 48 could still pass, but
    // 36 would show the left colour.
    for (const auto& [low, high] : {std::pair{16, 48}, {27, 36}}) {
        EXPECT_TRUE(near(square, low, low, topLeft));
        EXPECT_TRUE(near(square, high, low, topRight));
        EXPECT_TRUE(near(square, low, high, bottomLeft));
        EXPECT_TRUE(near(square, high, high, bottomRight));
    }
}

Bytes quadrantsPng(uint32_t width, uint32_t height)
{
    test::SPngSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Row = quadrants(width, height);
    return test::makePng(spec);
}

//! For a picture of a few thousand pixels: the bytes a reader may inflate
//! (its PNG data are 18 KiB), and hold at once and allocate in all (its
//! buffers and the decoder's).
constexpr int64_t kMostInflated = 64 << 10;
constexpr int64_t kMostHeld = 512 << 10;
constexpr int64_t kMostAllocated = 1 << 20;

} // namespace

TEST(AvatarReader, EveryKindOfPngAndJpegBecomesTheSquare)
{
    struct SCase
    {
        const char* Name;
        Bytes Data;
        int Cells;
        SRgb8 Colour;
        int Alpha;
    };
    const SRgb8 orange{200, 100, 30};
    test::SPhotoSpec exif = flatPhoto(120, 90, orange);
    // On a single colour the turn itself cannot be seen; here the orientation serves to have the
    // file begin with an Exif segment.
    exif.Orientation = 6;
    test::SPhotoSpec tables = flatPhoto(90, 120, orange);
    test::SPhotoSpec progressive = flatPhoto(640, 480, orange);
    progressive.Progressive = true;
    progressive.Jfif = true;
    test::SPhotoSpec large = flatPhoto(6000, 4000, orange);
    large.Orientation = 1;
    test::SPhotoSpec grey;
    grey.Width = 70, grey.Height = 70, grey.Components = 1;
    grey.Row = [](uint32_t, uint8_t* row) { std::fill(row, row + 70, uint8_t(100)); };
    test::SPhotoSpec cmyk;
    cmyk.Width = 80, cmyk.Height = 80, cmyk.Components = 4;
    // Red, stored inverted.
    cmyk.Row = [](uint32_t, uint8_t* row) {
        // Inverted, 255 stands for no ink, so cyan and black are absent and magenta and yellow
        // full, which gives red.
        for (int x = 0; x < 80; ++x, row += 4)
            row[0] = 255, row[1] = 0, row[2] = 0, row[3] = 255;
    };
    test::SPhotoSpec tiny = flatPhoto(1, 1, orange);
    tiny.Jfif = true;

    // The cells expected are the shorter side up to 64: a small picture is not enlarged, so 40 x
    // 30 gives 30. In the 2-bit case each pixel of 0xAA is 2 of 3, and 2 x 255 / 3 = 170. In the
    // 4-bit palette case 0x11 is two pixels of entry 1, whose alpha is 128. The first two cases
    // must stay first, as they are looked up by index below.
    const std::vector<SCase> cases = {
        {"exif first", test::makePhoto(exif), 64, orange, 255},
        {"tables first", test::makePhoto(tables), 64, orange, 255},
        {"progressive", test::makePhoto(progressive), 64, orange, 255},
        {"6000 x 4000", test::makePhoto(large), 64, orange, 255},
        {"grey jpeg", test::makePhoto(grey), 64, {100, 100, 100}, 255},
        {"cmyk jpeg", test::makePhoto(cmyk), 64, {255, 0, 0}, 255},
        {"1 x 1 jpeg", test::makePhoto(tiny), 1, orange, 255},
        {"rgb png", png(100, 80, 2, 8, flatRows(100, 80, {200, 100, 30})), 64, orange, 255},
        {"16-bit png", png(70, 66, 2, 16, flatRows(70, 66, {200, 200, 100, 100, 30, 30})), 64,
         orange, 255},
        {"palette png", png(90, 90, 3, 8, flatRows(90, 90, {1}), false, {0, 0, 0, 200, 100, 30}),
         64, orange, 255},
        {"palette png with alpha",
         png(90, 90, 3, 4, flatRows(45, 90, {0x11}), false, {0, 0, 0, 200, 100, 30}, {255, 128}),
         64, orange, 128},
        {"2-bit grey png", png(64, 64, 0, 2, flatRows(16, 64, {0xAA})), 64, {170, 170, 170}, 255},
        {"grey and alpha png",
         png(65, 65, 4, 8, flatRows(65, 65, {90, 200})),
         64,
         {90, 90, 90},
         200},
        {"rgba png", png(64, 200, 6, 8, flatRows(64, 200, {200, 100, 30, 128})), 64, orange, 128},
        {"interlaced png", png(99, 77, 2, 8, flatRows(99, 77, {200, 100, 30}), true), 64, orange,
         255},
        {"1 x 1 png", png(1, 1, 2, 8, {200, 100, 30}), 1, orange, 255},
        {"40 x 30 png", png(40, 30, 2, 8, flatRows(40, 30, {200, 100, 30})), 30, orange, 255},
    };
    // The photos begin as their writers begin them.
    const auto begins = [](const Bytes& b, Bytes head) {
        return b.size() >= head.size() && Bytes(b.begin(), b.begin() + long(head.size())) == head;
    };
    // FF E1 is an APP1 segment, where Exif lies, and FF DB a quantization table; a reader that
    // insisted on a JFIF segment after the signature would refuse both.
    EXPECT_TRUE(begins(cases[0].Data, {0xFF, 0xD8, 0xFF, 0xE1}));
    EXPECT_TRUE(begins(cases[1].Data, {0xFF, 0xD8, 0xFF, 0xDB}));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts as a refusal, so that the check below shows a successful reading sets EPR_NONE.
        E_PICTURE_REFUSAL refusal = EPR_TOO_LARGE;
        Ref<viz::video::IImage> square = read(c.Data, refusal);
        EXPECT_EQ(refusal, EPR_NONE);
        ASSERT_TRUE(square);
        ASSERT_EQ(square->getDimension().Width, c.Cells);
        ASSERT_EQ(square->getDimension().Height, c.Cells);
        // Three cells on the diagonal from bottom left to top right. The colour must come back
        // unscaled by the alpha: 200 stays 200 at an alpha of 128, not 100.
        for (int at : {0, c.Cells / 2, c.Cells - 1})
            EXPECT_TRUE(near(square.get(), at, c.Cells - 1 - at, c.Colour, c.Alpha, 6));
    }
}

// The Exif orientation turns the stored picture as a phone's picker shows
// it, before the centred square is cut: red, blue over green, white stored,
// wide or tall. Cells near the centre show a square cut off the centre.
TEST(AvatarReader, TheExifOrientationTurnsThePhotoUpright)
{
    struct SCase
    {
        int Orientation;
        bool BigEndian;
        SRgb8 TopLeft, TopRight, BottomLeft, BottomRight;
    };
    // For example, 6 asks for a quarter turn clockwise, which brings the stored bottom left,
    // green, to the top left and the red to the top right. 9 is outside 1 to 8 and counts as 1.
    const std::vector<SCase> cases = {
        {1, false, kRed, kBlue, kGreen, kWhite}, {2, false, kBlue, kRed, kWhite, kGreen},
        {3, false, kWhite, kGreen, kBlue, kRed}, {4, false, kGreen, kWhite, kRed, kBlue},
        {5, false, kRed, kGreen, kBlue, kWhite}, {6, false, kGreen, kRed, kWhite, kBlue},
        {6, true, kGreen, kRed, kWhite, kBlue},  {7, false, kWhite, kBlue, kGreen, kRed},
        {8, true, kBlue, kWhite, kRed, kGreen},  {9, false, kRed, kBlue, kGreen, kWhite},
    };
    // Either way round, the centred square is 128 pixels a side, two per cell. Orientations 5 to 8
    // swap the sides, so the two shapes have the cut made along both directions.
    for (const auto& [width, height] : {std::pair{192u, 128u}, {128u, 192u}}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", orientation " +
                         std::to_string(c.Orientation) + (c.BigEndian ? " big-endian" : ""));
            test::SPhotoSpec spec;
            spec.Width = width;
            spec.Height = height;
            spec.Row = quadrants(width, height);
            spec.Orientation = c.Orientation;
            spec.BigEndianExif = c.BigEndian;
            E_PICTURE_REFUSAL refusal = EPR_NONE;
            Ref<viz::video::IImage> square = read(test::makePhoto(spec), refusal);
            ASSERT_TRUE(square);
            expectQuadrants(square.get(), c.TopLeft, c.TopRight, c.BottomLeft, c.BottomRight);
        }
        // A PNG has no orientation: the centred square as stored.
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " PNG");
        E_PICTURE_REFUSAL refusal = EPR_NONE;
        Ref<viz::video::IImage> square = read(quadrantsPng(width, height), refusal);
        ASSERT_TRUE(square);
        expectQuadrants(square.get(), kRed, kBlue, kGreen, kWhite);
    }
}

// Text chunks, and APP1 segments past the Exif one, are skipped unread:
// never inflated nor kept, so that a picture costs what its pixels cost,
// read from memory or from a file. The photo is still turned by its Exif.
TEST(AvatarReader, TextAndSegmentsItDoesNotUseCostNothing)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    struct SCase
    {
        const char* Name;
        Bytes Data;
        SRgb8 TopLeft, TopRight, BottomLeft, BottomRight;
    };
    // Eight text chunks of 4 MiB each once inflated, in 4 KiB each.
    test::SPngSpec text;
    text.Width = 96;
    text.Height = 64;
    text.Row = quadrants(96, 64);
    // Inflated, these would be 32 MiB, 512 times the bound on inflated bytes.
    text.TextChunks = 8;
    text.TextBytes = 4 << 20;
    test::SPhotoSpec flood;
    flood.Width = 96;
    flood.Height = 64;
    flood.Row = quadrants(96, 64);
    flood.Orientation = 6;
    flood.FillerSegments = 40;
    const std::vector<SCase> cases = {
        {"text chunks", test::makePng(text), kRed, kBlue, kGreen, kWhite},
        {"APP1 segments", test::makePhoto(flood), kGreen, kRed, kWhite, kBlue},
    };
    // A segment's length is a 16-bit number, so 65535 is the most each can declare; the check
    // makes sure that the forty are in the file at full size.
    ASSERT_GT(cases[1].Data.size(), size_t(40 * 65535));
    const std::string path = ::testing::TempDir() + "avatar-metadata-" + std::to_string(getpid());
    for (const SCase& c : cases) {
        ASSERT_TRUE(test::writeFile(path, c.Data));
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (fromFile ? " from a file" : " in memory"));
            E_PICTURE_REFUSAL refusal = EPR_NOT_A_PICTURE;
            // The probe and the counter are made right before the reading and looked at right
            // after it, so that building the picture, writing the file and checking the cells are
            // not counted.
            test::HeapProbe probe;
            test::InflateCounter inflated;
            Ref<viz::video::IImage> square(
                fromFile ? AvatarReader::readFile(path.c_str(), 64, refusal)
                         : AvatarReader::readMemory(c.Data.data(), c.Data.size(), 64, refusal));
            EXPECT_LT(inflated.bytes(), kMostInflated);
            EXPECT_LT(probe.peak(), kMostHeld);
            EXPECT_LT(probe.allocated(), kMostAllocated);
            ASSERT_TRUE(square);
            EXPECT_EQ(refusal, EPR_NONE);
            expectQuadrants(square.get(), c.TopLeft, c.TopRight, c.BottomLeft, c.BottomRight);
        }
    }
    std::remove(path.c_str());
}

// Each of the seven passes puts its pixels where they belong.
TEST(AvatarReader, AnInterlacedPngGivesTheSameCellsAsAPlainOne)
{
    // 3 x 2 leaves the second, third and fifth passes without a pixel. 37 x 29 is small enough to
    // be read without scaling, and 150 x 101 is scaled down.
    for (const auto& [width, height] : {std::pair{37u, 29u}, {150u, 101u}, {3u, 2u}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Bytes rows(size_t(width) * height * 3);
        const auto row = quadrants(width, height);
        for (uint32_t y = 0; y < height; ++y)
            row(y, &rows[size_t(y) * width * 3]);
        // Every pixel of its own, so a misplaced one shows.
        for (size_t i = 0; i < rows.size(); i += 3)
            rows[i + 1] = uint8_t(rows[i + 1] ^ (i / 3 * 7));
        E_PICTURE_REFUSAL refusal = EPR_NONE;
        Ref<viz::video::IImage> plain = read(png(width, height, 2, 8, rows), refusal);
        Ref<viz::video::IImage> interlaced = read(png(width, height, 2, 8, rows, true), refusal);
        ASSERT_TRUE(plain && interlaced);
        EXPECT_EQ(test::pixelBytes(interlaced.get()), test::pixelBytes(plain.get()));
    }
}

TEST(AvatarReader, ExifOrientationReadsOnlyWhatTheSegmentHolds)
{
    for (bool big : {false, true}) {
        const Bytes whole = test::exifPayload(6, big);
        // The orientation's value ends 38 bytes in; every shorter cut reads 1.
        for (size_t n = 0; n <= whole.size(); ++n) {
            // Each cut is a vector of its own, so a reading past its end would not find the rest
            // of the payload there.
            const Bytes cut(whole.begin(), whole.begin() + long(n));
            EXPECT_EQ(AvatarReader::exifOrientation(cut.data(), cut.size()), n >= 38 ? 6 : 1)
                << n << (big ? " big-endian" : "");
        }
    }
    struct SCase
    {
        const char* Name;
        size_t At;
        uint8_t Value;
    };
    // Bytes of the little-endian payload changed.
    const std::vector<SCase> damaged = {
        {"no Exif name", 0, 'X'}, {"mixed byte order", 7, 'M'},
        {"not TIFF", 8, 43},      {"IFD past the end", 12, 0xF0},
        {"a LONG", 30, 4},        {"no values", 32, 0},
        {"orientation 0", 36, 0}, {"orientation 9", 36, 9},
    };
    for (const SCase& c : damaged) {
        Bytes bytes = test::exifPayload(6, false);
        bytes[c.At] = c.Value;
        EXPECT_EQ(AvatarReader::exifOrientation(bytes.data(), bytes.size()), 1) << c.Name;
    }
}

TEST(AvatarReader, RefusedPicturesSayWhy)
{
    struct SCase
    {
        const char* Name;
        Bytes Data;
        E_PICTURE_REFUSAL Refusal;
    };
    const Bytes photo = test::makePhoto(flatPhoto(64, 48, kRed));
    const Bytes plainPng = png(32, 32, 2, 8, flatRows(32, 32, {1, 2, 3}));
    Bytes damagedPng = plainPng;
    // The closing IEND chunk takes the last 12 bytes and the CRC of IDAT the 4 before, so 20 from
    // the end is still compressed data.
    damagedPng[damagedPng.size() - 20] ^= 0x55; // inside IDAT: its check fails
    test::SPhotoSpec progressive = flatPhoto(64, 64, kRed);
    progressive.Progressive = true;
    test::SPhotoSpec wide = flatPhoto(16400, 8, kRed);
    test::SPhotoSpec scans = flatPhoto(16, 16, kRed);
    scans.Progressive = true;
    scans.ScanEachCoefficient = true;
    // The 2000000 x 1 picture has data for 8 pixels only, yet is refused for its size, so the size
    // is judged before the data. The baseline JPEG declares the same 16000 x 12000 as the
    // progressive one but is refused for its missing data: the memory bound concerns progressive
    // files, whose coefficients are held until the last scan. A side of 16000 passes and one of
    // 16400 does not.
    const std::vector<SCase> cases = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, EPR_NOT_A_PICTURE},
        {"empty", Bytes{}, EPR_NOT_A_PICTURE},
        {"a JPEG's signature alone", Bytes{0xFF, 0xD8, 0xFF}, EPR_NOT_A_PICTURE},
        {"a BMP", test::makeBmp24(2, 2, flatRows(2, 2, {1, 2, 3})), EPR_NOT_A_PICTURE},
        {"half a JPEG", Bytes(photo.begin(), photo.begin() + long(photo.size() / 2)),
         EPR_NOT_A_PICTURE},
        {"half a PNG", Bytes(plainPng.begin(), plainPng.begin() + long(plainPng.size() / 2)),
         EPR_NOT_A_PICTURE},
        {"a damaged PNG", damagedPng, EPR_NOT_A_PICTURE},
        {"a JPEG too wide", test::makePhoto(wide), EPR_TOO_LARGE},
        {"a PNG too tall", png(1, 16400, 0, 1, Bytes(16400, 0)), EPR_TOO_LARGE},
        // Past libpng's own default limit of a million.
        {"a PNG of 2000000 x 1", test::withPngSize(png(8, 1, 0, 8, Bytes(8, 0)), 2000000, 1),
         EPR_TOO_LARGE},
        // 192 megapixels fit the sides, not a progressive JPEG's memory.
        {"a progressive JPEG of 16000 x 12000",
         test::withFrameSize(test::makePhoto(progressive), 16000, 12000), EPR_TOO_LARGE},
        {"a baseline JPEG of 16000 x 12000 cut short", test::withFrameSize(photo, 16000, 12000),
         EPR_NOT_A_PICTURE},
        {"a JPEG of 190 scans", test::makePhoto(scans), EPR_NOT_A_PICTURE},
    };
    for (const SCase& c : cases) {
        E_PICTURE_REFUSAL refusal = EPR_NONE;
        EXPECT_FALSE(read(c.Data, refusal)) << c.Name;
        EXPECT_EQ(refusal, c.Refusal) << c.Name;
    }
    // The same JPEG with a few scans reads.
    scans.ScanEachCoefficient = false;
    E_PICTURE_REFUSAL refusal = EPR_NOT_A_PICTURE;
    EXPECT_TRUE(read(test::makePhoto(scans), refusal));
}

TEST(AvatarReader, FilesThatCannotBeReadOrAreTooLargeAreRefused)
{
    std::string pattern = ::testing::TempDir() + "avatar-files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern + "/";
    std::filesystem::create_directory(folder + "album");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // reader that waited for one would hang the test.
    ASSERT_EQ(mkfifo((folder + "pipe.jpg").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder + "gone", folder + "link.png");
    {
        // A sparse file past the size limit.
        std::ofstream(folder + "huge.jpg").put('x');
        // The temporary stream above is closed by now, at the end of its statement, so its byte is
        // written before the file is stretched to one byte over the limit.
        std::filesystem::resize_file(folder + "huge.jpg", AvatarReader::kMaxFileBytes + 1);
    }
    ASSERT_TRUE(test::writeFile(folder + "ok.png", png(8, 8, 2, 8, flatRows(8, 8, {1, 2, 3}))));
    const struct
    {
        const char* Name;
        E_PICTURE_REFUSAL Refusal;
    } cases[] = {
        {"missing.png", EPR_UNREADABLE}, {"album", EPR_UNREADABLE},   {"pipe.jpg", EPR_UNREADABLE},
        {"link.png", EPR_UNREADABLE},    {"huge.jpg", EPR_TOO_LARGE}, {"ok.png", EPR_NONE},
    };
    for (const auto& c : cases) {
        // Starts as a value that no case expects, so each reading has to write its own.
        E_PICTURE_REFUSAL refusal = EPR_NOT_A_PICTURE;
        Ref<viz::video::IImage> square(
            AvatarReader::readFile((folder + c.Name).c_str(), 64, refusal));
        EXPECT_EQ(refusal, c.Refusal) << c.Name;
        EXPECT_EQ(bool(square), c.Refusal == EPR_NONE) << c.Name;
    }
    std::filesystem::remove_all(folder);
}

// What a PNG's compressed data hold past its last row (here 256 MiB of
// zeros) is never inflated: the reading ends at the last row and the square
// is the plain picture's, from memory or from a file, interlaced or not.
TEST(AvatarReader, DataPastThePngsRowsAreNotInflated)
{
    const std::string path = ::testing::TempDir() + "avatar-rows-" + std::to_string(getpid());
    for (const bool interlaced : {false, true}) {
        test::SPngSpec spec;
        spec.Width = 96;
        spec.Height = 64;
        spec.Row = quadrants(96, 64);
        if (interlaced) {
            // The builder is given the whole picture for interlacing, whose passes take pixels
            // from all over it: 96 x 64 x 3 = 18432 bytes.
            spec.Rows.resize(96 * 64 * 3);
            for (uint32_t y = 0; y < 64; ++y)
                spec.Row(y, &spec.Rows[y * 96 * 3]);
        }
        spec.Interlaced = interlaced;
        const Bytes heavy = test::withDataPastRows(test::makePng(spec), uint64_t(256) << 20);
        ASSERT_TRUE(test::writeFile(path, heavy));
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(interlaced ? "interlaced" : "plain") +
                         (fromFile ? " from a file" : " in memory"));
            E_PICTURE_REFUSAL refusal = EPR_NOT_A_PICTURE;
            test::InflateCounter inflated;
            Ref<viz::video::IImage> square(
                fromFile ? AvatarReader::readFile(path.c_str(), 64, refusal)
                         : AvatarReader::readMemory(heavy.data(), heavy.size(), 64, refusal));
            // The data are read a KiB at a time, which can hold a MiB of
            // zeros.
            EXPECT_LT(inflated.bytes(), 2 << 20);
            ASSERT_TRUE(square);
            EXPECT_EQ(refusal, EPR_NONE);
            expectQuadrants(square.get(), kRed, kBlue, kGreen, kWhite);
        }
    }
    std::remove(path.c_str());
}

// A reading told to stop ends at its next row or scan, whatever is left of
// the picture, and is refused as unreadable: a PNG stopped once 1 MiB is
// inflated, a progressive JPEG at its first warning (a scan repeated, each
// of which warns).
TEST(AvatarReader, AReadingToldToStopEndsAtItsNextRowOrScan)
{
    test::SPngSpec noise;
    noise.Width = noise.Height = 2048;
    // These bytes change from one to the next. Long runs of one value could put a MiB into a
    // single read of the compressed data, past the bound checked below. In all there are 2048 x
    // 2048 x 3 bytes, 12 MiB, so a stop at 1 MiB leaves most of them.
    noise.Row = [](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < 2048 * 3; ++x)
            row[x] = uint8_t((x * 7919u + y * 104729u) >> 5);
    };
    const Bytes png = test::makePng(noise);
    {
        SCOPED_TRACE("PNG");
        std::atomic<bool> stop{false};
        test::InflateCounter inflated;
        // The flag is raised from within the reading, by the counter, so the stop depends on the
        // bytes inflated and not on a second thread or on timing.
        inflated.whenPast(1 << 20, [&stop] { stop = true; });
        E_PICTURE_REFUSAL refusal = EPR_NONE;
        Ref<viz::video::IImage> square(
            AvatarReader::readMemory(png.data(), png.size(), 64, refusal, &stop));
        EXPECT_FALSE(square);
        EXPECT_EQ(refusal, EPR_UNREADABLE);
        // Past the mark, what is left of a row of 6 KiB and the next.
        EXPECT_LT(inflated.bytes(), (1 << 20) + (64 << 10));
    }
    {
        SCOPED_TRACE("JPEG");
        const Bytes jpeg = test::repeatedScansJpeg(1024, 60);
        std::atomic<bool> stop{false};
        test::LogCapture log;
        // The first line logged raises the flag; later ones change nothing. The flag is declared
        // before the log, so it outlives the listener that writes to it.
        log.listen([&stop](const test::LogCapture::SLine&) { stop = true; });
        E_PICTURE_REFUSAL refusal = EPR_NONE;
        Ref<viz::video::IImage> square(
            AvatarReader::readMemory(jpeg.data(), jpeg.size(), 64, refusal, &stop));
        EXPECT_FALSE(square);
        EXPECT_EQ(refusal, EPR_UNREADABLE);
    }
}
