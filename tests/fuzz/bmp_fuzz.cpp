// Runs the BMP loader's content test and load over arbitrary bytes and
// reads every pixel of what it answers.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"
#include "tests/fuzz/ImageFuzz.h"
#include "tests/support/ImageBuilder.h"

using namespace viz;

// Passes a new BMP loader and the input to the shared image harness, and builds seeds from a
// 24-bit gradient and a table of other depths and compressions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::fuzzImageLoader(video::createImageLoaderBMP(), "fuzz.bmp", data, size);
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(test::makeBmp24(3, 2, test::gradientRgb(3, 2)));
    // Five colours are fewer than 4 or 8 bits can index: the 8-bit seed below contains index 9,
    // which lies past them.
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    struct SSeed
    {
        uint16_t Depth;
        uint32_t Compression;
        test::Bytes Data;
    };
    // Uncompressed rows are padded to four bytes, as BMP requires: three 8-bit pixels take 4 bytes
    // and three 16-bit ones 8, so two rows make 8 and 16. Compressions 1 and 2 are the run-length
    // forms for 8 and 4 bits, with runs, literal stretches, a position jump and an end mark.
    const SSeed more[] = {
        {1, 0, {0xA0, 0, 0, 0, 0x50, 0, 0, 0}},
        {4, 0, {0x12, 0x34, 0, 0, 0x40, 0x21, 0, 0}},
        {8, 0, {1, 2, 3, 0, 4, 0, 9, 0}},
        {16, 0, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}},
        {32, 0, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {8,
         1,
         {0x02, 0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x03, 0x04, 0x00, 0x00, 0x02, 0x01, 0x01, 0x01,
          0x04, 0x00, 0x01}},
        {4,
         2,
         {0x03, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x20, 0x00, 0x02, 0x01, 0x00, 0x02, 0x44, 0x00,
          0x01}},
    };
    for (const SSeed& s : more) {
        test::SBmpSpec spec;
        spec.Width = 3;
        spec.Height = 2;
        spec.BitsPerPixel = s.Depth;
        spec.Compression = s.Compression;
        spec.Data = s.Data;
        // Only depths up to 8 bits store palette indices; deeper pixels carry their colour
        // themselves.
        if (s.Depth <= 8)
            spec.Palette = palette;
        seeds.push_back(test::makeBmp(spec));
    }
    return seeds;
}
