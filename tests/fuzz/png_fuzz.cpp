// Runs the PNG loader's content test and load over arbitrary bytes and
// reads every pixel of what it answers.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"
#include "tests/fuzz/ImageFuzz.h"
#include "tests/support/ImageBuilder.h"

using namespace viz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::fuzzImageLoader(video::createImageLoaderPNG(), "fuzz.png", data, size);
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    struct SSeed
    {
        int ColorType, BitDepth;
        bool Interlaced;
        // Bytes in one row of 4 pixels: 4 * 3 = 12 for 8-bit RGB, and a single byte for 4 pixels
        // of 1 or 2 bits.
        size_t RowBytes;
    };
    const SSeed more[] = {
        {2, 8, false, 12}, {6, 8, true, 16}, {0, 16, false, 8}, {0, 2, false, 1},
        {4, 8, false, 8},  {3, 8, false, 4}, {3, 1, true, 1},   {2, 16, false, 24},
    };
    for (const SSeed& s : more) {
        test::SPngSpec spec;
        spec.Width = 4;
        spec.Height = 3;
        spec.ColorType = s.ColorType;
        spec.BitDepth = s.BitDepth;
        spec.Interlaced = s.Interlaced;
        // A ramp that wraps at 256, so neighbouring bytes differ: the eighth is 7 * 37 = 259,
        // stored as 3.
        for (size_t i = 0; i < s.RowBytes * spec.Height; ++i)
            spec.Rows.push_back(static_cast<uint8_t>(i * 37));
        if (s.ColorType == 3) {
            // The ramp would point past the two palette colours, so it is replaced; at 8 bits each
            // pixel is now index 1, blue with alpha 128.
            spec.Rows.assign(s.RowBytes * spec.Height, 1);
            spec.Palette = {255, 0, 0, 0, 0, 255};
            spec.PaletteAlpha = {0, 128};
        }
        seeds.push_back(test::makePng(spec));
    }
    // Data going on past the last row.
    seeds.push_back(test::withDataPastRows(seeds[0], 64 << 10));
    return seeds;
}
