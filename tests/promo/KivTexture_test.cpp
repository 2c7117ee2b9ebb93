#include "promo/KivTexture.h"

#include <gtest/gtest.h>

#include "tests/support/HeapProbe.h"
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
    for (const test::SCostlyPicture& c : test::costlyPictures(4096)) {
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
