#include "promo/KivTexture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/HeapProbe.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InflateCounter.h"
#include "tests/support/PhotoBuilder.h"
#include "tests/support/ThreadTime.h"

namespace
{

// A promotion picture costs what its pixels cost: one whose header gives a
// side over the promotion's bound is refused before anything is decoded, a
// JPEG repeating its last scan is refused after the hundredth scan, a PNG's
// data past its last row are never inflated.
TEST(KivPicture, APictureCostsWhatItsPixelsCost)
{
    if (!test::HeapProbe::available())
        GTEST_SKIP() << "no allocation hooks without a sanitizer";
    test::SPngSpec spec;
    spec.Width = spec.Height = 64;
    spec.Rows = test::gradientRgb(64, 64);
    const test::Bytes png = test::makePng(spec);
    const test::Bytes jpeg = test::makeJpeg(64, 64, test::gradientRgb(64, 64));
    test::SPngSpec tallSpec;
    tallSpec.Width = 1;
    tallSpec.Height = 4097;
    tallSpec.Rows = test::gradientRgb(1, 4097);
    const test::Bytes tall = test::makePng(tallSpec);
    const struct
    {
        const char* Name;
        test::Bytes Data;
        int Width;
    } cases[] = {
        {"a PNG claiming 4097 x 4097", test::withPngSize(png, 4097, 4097), 0},
        {"a PNG of 1 x 4097", tall, 0},
        {"a JPEG claiming 4097 x 4097", test::withFrameSize(jpeg, 4097, 4097), 0},
        {"a JPEG of 1024 x 1024 repeating its last scan 20000 times",
         test::repeatedScansJpeg(1024, 20000), 0},
        {"a PNG with 256 MiB past its rows", test::withDataPastRows(png, uint64_t(256) << 20), 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::HeapProbe probe;
        test::InflateCounter inflated;
        const double started = test::threadSeconds();
        SKivPicture picture;
        EXPECT_EQ(decodeKivPicture(c.Data.data(), c.Data.size(), picture), c.Width > 0);
        // A hundred scans over a million pixels take some milliseconds.
        EXPECT_LT(test::threadSeconds() - started, 0.5);
        EXPECT_LT(inflated.bytes(), 2 << 20);
        EXPECT_LT(probe.allocated(), 8 << 20);
        EXPECT_EQ(picture.width, c.Width);
    }
}

} // namespace
