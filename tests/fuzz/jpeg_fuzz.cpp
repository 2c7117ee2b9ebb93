// Runs the JPEG loader's content test and load over arbitrary bytes and
// reads every pixel of what it answers.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"
#include "tests/fuzz/ImageFuzz.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PhotoBuilder.h"

using namespace viz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::fuzzImageLoader(video::createImageLoaderJPG(), "fuzz.jpg", data, size);
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(test::makeJpeg(16, 16, test::gradientRgb(16, 16), 75));
    seeds.push_back(test::makeJpeg(9, 5, test::gradientRgb(9, 5), 10));
    seeds.push_back(test::makeJpeg(33, 17, test::gradientRgb(33, 17), 100));
    // More scans than a picture may hold.
    seeds.push_back(test::repeatedScansJpeg(16, 100));
    return seeds;
}
