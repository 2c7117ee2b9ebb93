// Runs the TGA loader's content test and load over arbitrary bytes and
// reads every pixel of what it answers.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"
#include "tests/fuzz/ImageFuzz.h"
#include "tests/support/ImageBuilder.h"

using namespace viz;

// Passes a new TGA loader and the input to the image harness, whose result becomes the result of
// the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::fuzzImageLoader(video::createImageLoaderTGA(), "fuzz.tga", data, size);
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    struct SSeed
    {
        uint8_t Type, Depth, Descriptor;
        test::Bytes Data;
    };
    // Type 2 holds raw pixels and type 10 run-length packets, and each entry fills 3 by 2 pixels.
    // In the first packed one, 0x01 announces two literal pixels and 0x83 repeats one pixel four
    // times, which makes six. Bit 0x20 of the descriptor puts the first row at the top.
    const SSeed more[] = {
        {2, 24, 0, test::gradientRgb(3, 2)},
        {2, 32, 0x28, test::Bytes(24, 0x80)},
        {2, 16, 0x21, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80, 1, 2, 3, 4, 5, 6}},
        {10, 24, 0x20, {0x01, 1, 2, 3, 4, 5, 6, 0x83, 7, 8, 9}},
        {10, 32, 0x08, {0x85, 1, 2, 3, 4}},
        {10, 16, 0x20, {0x00, 0xFF, 0x7F, 0x84, 0x1F, 0x80}},
    };
    for (const SSeed& s : more) {
        test::STgaSpec spec;
        spec.ImageType = s.Type;
        spec.Width = 3;
        spec.Height = 2;
        spec.BitsPerPixel = s.Depth;
        spec.Descriptor = s.Descriptor;
        spec.Data = s.Data;
        spec.Identifier = "seed";
        seeds.push_back(test::makeTga(spec));
    }
    return seeds;
}
