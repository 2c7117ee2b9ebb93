/*
 * Checks the scalar math helpers: conversions from floating point to integers that truncate toward
 * zero and clamp to the target's range, comparisons with a tolerance, the angle constants and the
 * integer square root. One table sends each float through four integer widths, so a row shows
 * where the same value starts to clamp in each. The tests share only two constants and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/vizMath.h"

using namespace viz;
using namespace viz::core;

namespace
{

const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
const f32 kInf = std::numeric_limits<f32>::infinity();

struct SaturateCase
{
    f32 value;
    s32 asS32;
    u32 asU32;
    s16 asS16;
    u8 asU8;
};

} // namespace

TEST(VizMath, FloatToIntegerConversionsSaturateAndMapNaNToZero)
{
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int. 4294967040
    // is the largest f32 below 2^32, so it must come through f32_to_u32 unchanged, while the next
    // f32, 4294967296, clamps.
    const SaturateCase cases[] = {
        {kNaN, 0, 0, 0, 0},
        {-kNaN, 0, 0, 0, 0},
        {kInf, 2147483647, 4294967295u, 32767, 255},
        {-kInf, -2147483647 - 1, 0, -32768, 0},
        {3.9f, 3, 3, 3, 3},
        {-3.9f, -3, 0, -3, 0},
        {-0.5f, 0, 0, 0, 0},
        {255.9f, 255, 255, 255, 255},
        {256.0f, 256, 256, 256, 255},
        {32767.5f, 32767, 32767, 32767, 255},
        {-40000.0f, -40000, 0, -32768, 0},
        {2147483648.0f, 2147483647, 2147483648u, 32767, 255},
        {-2147483648.0f, -2147483647 - 1, 0, -32768, 0},
        {-3.0e9f, -2147483647 - 1, 0, -32768, 0},
        {4294967040.0f, 2147483647, 4294967040u, 32767, 255},
        {4294967296.0f, 2147483647, 4294967295u, 32767, 255},
        {1.0e30f, 2147483647, 4294967295u, 32767, 255},
    };
    for (const SaturateCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(f32_to_s32(c.value), c.asS32);
        EXPECT_EQ(f32_to_u32(c.value), c.asU32);
        EXPECT_EQ(f32_to_s16(c.value), c.asS16);
        EXPECT_EQ(f32_to_u8(c.value), c.asU8);
    }
}

TEST(VizMath, DoubleConversionsSaturate)
{
    // A double can hold a fraction beyond the last s32, so 2147483647.9 has to end at the limit.
    EXPECT_EQ(f64_to_s32(2147483647.9), 2147483647);
    EXPECT_EQ(f64_to_s32(-2147483648.9), -2147483647 - 1);
    EXPECT_EQ(f64_to_u32(4294967295.5), 4294967295u);
    EXPECT_EQ(f64_to_u32(std::nan("")), 0u);
}

TEST(VizMath, EqualsIncludesTheToleranceEdge)
{
    // The identity test of texture matrices: 5e-7 away counts as equal, 2e-6 does not.
    EXPECT_TRUE(equals(1.0f + 5e-7f, 1.0f));
    EXPECT_FALSE(equals(1.0f + 2e-6f, 1.0f));
    // The tolerance is inclusive: a difference of exactly 0.5 passes, 0.5001 does not.
    EXPECT_TRUE(equals(0.0f, 0.5f, 0.5f));
    EXPECT_FALSE(equals(0.0f, 0.5001f, 0.5f));
    EXPECT_TRUE(iszero(-1e-6f));
    EXPECT_FALSE(iszero(kNaN));
}

TEST(VizMath, IntegerComparisonsDoNotOverflow)
{
    const s32 lo = std::numeric_limits<s32>::min();
    const s32 hi = std::numeric_limits<s32>::max();
    // In 32 bits hi - lo wraps to -1, which would look like a distance within the tolerance of 1.
    EXPECT_FALSE(equals(hi, lo, 1));
    EXPECT_FALSE(equals(lo, hi, 1));
    EXPECT_TRUE(equals(hi, hi - 1, 1));
    // lo + 1 is -hi, so its magnitude is exactly the tolerance.
    EXPECT_TRUE(iszero(lo + 1, hi));
    // The unsigned difference 0 - 4294967295 wraps to 1 and would pass in the same way.
    EXPECT_FALSE(equals(0u, 4294967295u, 1u));
}

TEST(VizMath, AngleConstantsAreTheSinglePrecisionValues)
{
    EXPECT_EQ(PI, 3.1415927f);
    EXPECT_EQ(HALF_PI, 1.5707964f);
    EXPECT_EQ(DEGTORAD * 180.0f, PI);
}

TEST(VizMath, IntegerSquareRootTruncatesAndTreatsNegativesAsZero)
{
    EXPECT_EQ(squareroot(s32(15)), 3);
    EXPECT_EQ(squareroot(s32(16)), 4);
    EXPECT_EQ(squareroot(s32(-4)), 0);
}
