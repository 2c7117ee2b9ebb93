/*
 * Checks the geometry and colour types: reading their bit-packed SWF records, composing and
 * inverting transforms, and handling values that are out of range or not finite. Matrix entries
 * are m[row][column] with the translation in column 2; colour transforms keep a multiplier in
 * m[channel][0] and an offset in m[channel][1]. In both types a.concatenate(b) gives a transform
 * that applies b first and then a. Records are written with BitWriter and read back in the same
 * order, so a read that takes too many or too few bits upsets those after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/point.h"
#include "swf/base/rect.h"
#include "swf/base/rgba.h"
#include "swf/base/stream.h"
#include "tests/support/ByteStream.h"
#include "tools/swf/BitWriter.h"

using namespace swfplayer;
using test::ByteStream;
using tools::swf::BitWriter;

namespace
{

matrix scaleTranslate(float sx, float sy, float tx, float ty)
{
    // The default matrix supplies the zero skew entries.
    matrix m;
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[0][2] = tx;
    m.m[1][2] = ty;
    return m;
}

} // namespace

TEST(Geometry, ReadsRectAndMatrixRecords)
{
    // A rectangle starts with a 5-bit field width, here 12, then x_min, x_max, y_min and y_max as
    // signed fields of that width. In a matrix, one flag bit each announces the scales and the
    // skews, with their own 5-bit width; the translation has a width but no flag. Scales and skews
    // have 16 fraction bits: -(1 << 15) / 65536 = -0.5. The scale 2 is stored as 131072, one more
    // than 18 signed bits can hold, hence the width of 19.
    ByteStream s(BitWriter()
                     .ub(5, 12)
                     .sb(12, -100)
                     .sb(12, 200)
                     .sb(12, -5)
                     .sb(12, 1000)
                     .align()
                     .ub(1, 0)
                     .ub(1, 0)
                     .ub(5, 0) // no scale, no rotation, no translation
                     .align()
                     .ub(1, 1)
                     .ub(5, 19)
                     .sb(19, 2 << 16)
                     .sb(19, -(1 << 15)) // scale 2, -0.5
                     .ub(1, 1)
                     .ub(5, 17)
                     .sb(17, 1 << 14)
                     .sb(17, -(1 << 14)) // skews
                     .ub(5, 8)
                     .sb(8, -20)
                     .sb(8, 100)
                     .take());
    rect r;
    r.read(&s.In);
    EXPECT_EQ(-100, r.x_min);
    EXPECT_EQ(200, r.x_max);
    EXPECT_EQ(-5, r.y_min);
    EXPECT_EQ(1000, r.y_max);

    matrix plain;
    // The record is empty, so read has to overwrite this old translation to arrive at the
    // identity.
    plain.m[0][2] = 7;
    plain.read(&s.In);
    EXPECT_EQ(matrix::identity, plain);

    matrix m;
    // The empty record took 1 + 1 + 5 = 7 bits, so a padding bit must be skipped to reach this one
    // at the next byte boundary.
    m.read(&s.In);
    EXPECT_FLOAT_EQ(2.0f, m.m[0][0]);
    EXPECT_FLOAT_EQ(-0.5f, m.m[1][1]);
    // The first skew goes to row 1, where it makes y depend on x. Swapping the two skews would
    // turn rotations the other way.
    EXPECT_FLOAT_EQ(0.25f, m.m[1][0]); // RotateSkew0
    EXPECT_FLOAT_EQ(-0.25f, m.m[0][1]);
    EXPECT_EQ(-20, m.m[0][2]);
    EXPECT_EQ(100, m.m[1][2]);
    EXPECT_FALSE(s.In.has_failed());
}

TEST(Geometry, ReadsColoursByTagType)
{
    ByteStream s(BitWriter().u8(1).u8(2).u8(3).u8(10).u8(20).u8(30).u8(40).take());
    rgba c(0, 0, 0, 0);
    // The tag type decides the layout: 22 has three bytes and gets full alpha, 32 has a fourth
    // byte for alpha.
    c.read(&s.In, 22);
    EXPECT_EQ(rgba(1, 2, 3, 255), c);
    c.read(&s.In, 32);
    EXPECT_EQ(rgba(10, 20, 30, 40), c);

    rgba mixed;
    // Halfway values are rounded, not cut: 127.5 gives 128.
    mixed.set_lerp(rgba(0, 100, 200, 255), rgba(255, 0, 100, 0), 0.5f);
    EXPECT_EQ(rgba(128, 50, 150, 128), mixed);
}

TEST(Geometry, ReadsColourTransformRecords)
{
    // The first flag announces offsets and the second multipliers, yet the multipliers come first
    // in the data. A 4-bit field width follows the flags. Multipliers have 8 fraction bits, so 128
    // / 256 = 0.5, while offsets are whole numbers.
    ByteStream s(BitWriter()
                     // CXFORMWITHALPHA, both groups, 11 bits: multipliers 1, 0.5, 2, 0.25
                     .ub(1, 1)
                     .ub(1, 1)
                     .ub(4, 11)
                     .sb(11, 256)
                     .sb(11, 128)
                     .sb(11, 512)
                     .sb(11, 64)
                     .sb(11, -10)
                     .sb(11, 20)
                     .sb(11, 30)
                     .sb(11, -255)
                     .align()
                     // CXFORM, both groups, 9 bits: alpha never read
                     .ub(1, 1)
                     .ub(1, 1)
                     .ub(4, 9)
                     .sb(9, 128)
                     .sb(9, 128)
                     .sb(9, 128)
                     .sb(9, 5)
                     .sb(9, 6)
                     .sb(9, 7)
                     .align()
                     // CXFORM with offsets only
                     .ub(1, 1)
                     .ub(1, 0)
                     .ub(4, 4)
                     .sb(4, -3)
                     .sb(4, 3)
                     .sb(4, 1)
                     .take());
    cxform a;
    a.read_rgba(&s.In);
    EXPECT_FLOAT_EQ(1.0f, a.m[0][0]);
    EXPECT_FLOAT_EQ(0.5f, a.m[1][0]);
    EXPECT_FLOAT_EQ(2.0f, a.m[2][0]);
    EXPECT_FLOAT_EQ(0.25f, a.m[3][0]);
    EXPECT_EQ(-255, a.m[3][1]);

    cxform b;
    b.read_rgb(&s.In);
    EXPECT_FLOAT_EQ(0.5f, b.m[0][0]);
    EXPECT_EQ(7, b.m[2][1]);
    // A record without alpha must leave that channel neutral, with multiplier 1 and offset 0.
    EXPECT_EQ(1, b.m[3][0]);
    EXPECT_EQ(0, b.m[3][1]);

    cxform c;
    c.read_rgb(&s.In);
    // With no multiplier group the multipliers are 1, so the offsets alone change the colour.
    EXPECT_EQ(1, c.m[0][0]);
    EXPECT_EQ(-3, c.m[0][1]);
    EXPECT_EQ(1, c.m[3][0]);
    EXPECT_EQ(0, c.m[3][1]);
}

TEST(Geometry, InvertsRegularAndSingularMatrices)
{
    matrix inverse;
    // The translation goes through the inverted scale and changes sign: -10 * 0.5 = -5 and -20 *
    // 0.5 = -10.
    inverse.set_inverse(scaleTranslate(2, 2, 10, 20));
    EXPECT_EQ(scaleTranslate(0.5f, 0.5f, -5, -10), inverse);

    // A zero scale has no inverse; the result is then a plain move back, not the infinities that
    // dividing by a zero determinant would give.
    inverse.set_inverse(scaleTranslate(0, 0, 3, 4));
    EXPECT_EQ(scaleTranslate(1, 1, -3, -4), inverse);

    matrix m;
    m.set_scale_rotation(1.5f, 0.5f, 0.3f);
    m.m[0][2] = 40;
    m.m[1][2] = -7;
    matrix product = m;
    inverse.set_inverse(m);
    // Applying the inverse and then m must cancel out; float rounding leaves a small rest, hence
    // the tolerance below.
    product.concatenate(inverse);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(matrix::identity.m[row][col], product.m[row][col], 1e-5) << row << col;
    }
    // Source and target are one object, so entries must be read before they are overwritten.
    m.set_inverse(m); // in place
    EXPECT_EQ(inverse, m);
}

TEST(Geometry, MapsPointsThroughTheInverseAsTheBuiltInverseDoes)
{
    matrix rotated;
    rotated.set_scale_rotation(1.5f, -0.5f, 2.2f);
    rotated.m[0][2] = 40;
    rotated.m[1][2] = -7;
    matrix skewed = scaleTranslate(1, 3, -100, 0.25f);
    skewed.m[0][1] = 0.75f;
    // A move whose zero terms carry signs.
    matrix signedMove = scaleTranslate(1, 1, -0.0f, 12.5f);
    // -0.0f == 0.0f holds, so these entries pass a test for zero skew, while their sign can still
    // show in a zero result.
    signedMove.m[0][1] = -0.0f;
    signedMove.m[1][0] = -0.0f;
    const matrix cases[] = {
        matrix::identity,
        scaleTranslate(1, 1, 360, -48),
        signedMove,
        scaleTranslate(0.05f, 20, 1, 2),
        rotated,
        skewed,
        scaleTranslate(0, 5, 3, 4),           // singular
        scaleTranslate(1e-20f, 1e-20f, 7, 8), // its inverse overflows
    };
    const point points[] = {{0, 0},          {123.5f, -17.25f}, {-9600, 6400},
                            {-0.0f, -0.0f}, {-0.0f, 3},        {0, -12.5f}};
    for (size_t i = 0; i < sizeof(cases) / sizeof(*cases); ++i) {
        matrix inverse;
        inverse.set_inverse(cases[i]);
        for (const point& p : points) {
            point built, mapped;
            inverse.transform(&built, p);
            cases[i].transform_by_inverse(&mapped, p);
            // The two ways must agree to the last bit, also for the singular and overflowing
            // cases, so that one can stand in for the other.
            EXPECT_TRUE(built.bitwise_equal(mapped))
                << i << ": " << built.x << "," << built.y << " vs " << mapped.x << "," << mapped.y;
        }
    }
}

TEST(Geometry, ComposesTransformsAndRotations)
{
    // The child's transform applies first.
    matrix world = scaleTranslate(2, 3, 100, 200);
    world.concatenate(scaleTranslate(1, 1, 10, 10));
    point p;
    // The child moves (1, 1) to (11, 11) before the parent scales and moves it, giving (122, 233).
    // In the other order x would be 2 + 100 + 10 = 112.
    world.transform(&p, point(1, 1));
    EXPECT_EQ(2 * 11 + 100, p.x);
    EXPECT_EQ(3 * 11 + 200, p.y);

    matrix rotation;
    rotation.set_scale_rotation(1, 1, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, rotation.get_rotation());
    rotation.set_scale_rotation(-1, 1, 0.5f);
    // With a mirrored x axis the angle comes back with its sign turned.
    EXPECT_FLOAT_EQ(-0.5f, rotation.get_rotation());

    matrix quarter;
    quarter.set_scale_rotation(1, 1, static_cast<float>(M_PI / 2));
    rect r;
    r.x_min = 0;
    r.x_max = 20;
    r.y_min = 0;
    r.y_max = 10;
    // A quarter turn sends (x, y) to (-y, x). Corner (20, 10) lands on (-10, 20), so the limits
    // have to be sorted anew or x_min would end up above x_max.
    quarter.transform(&r);
    EXPECT_NEAR(-10, r.x_min, 1e-4);
    EXPECT_NEAR(0, r.x_max, 1e-4);
    EXPECT_NEAR(0, r.y_min, 1e-4);
    EXPECT_NEAR(20, r.y_max, 1e-4);
}

TEST(Geometry, NonFiniteValuesAreStoredAsZero)
{
    const float huge = std::numeric_limits<float>::max();
    matrix m;
    // The weight 2 goes beyond the second matrix to three times the largest float, which overflows
    // to infinity.
    m.set_lerp(scaleTranslate(-huge, 1, 0, 0), scaleTranslate(huge, 1, 0, 0), 2.0f);
    EXPECT_EQ(0, m.m[0][0]);
    // Entries are checked one by one: the NaN scale becomes 0 while the y scale of 1 survives.
    m.set_scale_rotation(std::numeric_limits<float>::quiet_NaN(), 1, 0);
    EXPECT_EQ(0, m.m[0][0]);
    EXPECT_EQ(1, m.m[1][1]);

    cxform c;
    c.m[0][0] = huge;
    cxform twice = c;
    twice.concatenate(c);
    EXPECT_EQ(0, twice.m[0][0]);
    c.m[1][1] = std::numeric_limits<float>::infinity();
    // clamp limits and does not zero here: the huge multiplier becomes 1 and the infinite offset
    // 255.
    c.clamp();
    EXPECT_EQ(1, c.m[0][0]);
    EXPECT_EQ(255, c.m[1][1]);
}

TEST(Geometry, ColourTransformsLimitAndConcatenate)
{
    cxform c;
    for (auto& channel : c.m) {
        channel[0] = 2;
        channel[1] = 10;
    }
    // Results are limited to 255: 200 * 2 + 10 = 410 gives 255, while 5 gives 20 and 0 gives 10.
    EXPECT_EQ(rgba(255, 20, 10, 255), c.transform(rgba(200, 5, 0, 200)));
    c.m[0][0] = 1;
    c.m[0][1] = -50;
    EXPECT_EQ(0, c.transform(rgba(30, 0, 0, 0)).r);

    cxform first;
    first.m[0][0] = 0.5f;
    first.m[0][1] = 20;
    first.m[1][0] = 0.25f;
    first.m[1][1] = -4;
    cxform then;
    then.m[0][0] = 1.5f;
    then.m[0][1] = 3;
    then.m[1][0] = 2;
    then.m[1][1] = 7;
    cxform both = then;
    both.concatenate(first);
    const rgba colour(100, 80, 60, 255);
    // Red goes 100 * 0.5 + 20 = 70, then 70 * 1.5 + 3 = 108. Combined, the multiplier is 0.75 and
    // the offset 20 * 1.5 + 3 = 33, again 108. The steps in between stay whole and in range,
    // because two transforms limit twice and the combined one only once.
    EXPECT_EQ(then.transform(first.transform(colour)), both.transform(colour));

    cxform clamped;
    clamped.m[2][0] = -3;
    clamped.m[2][1] = 400;
    clamped.clamp();
    EXPECT_EQ(0, clamped.m[2][0]);
    EXPECT_EQ(255, clamped.m[2][1]);
}

TEST(Geometry, PointsAndRectangleHelpers)
{
    EXPECT_FLOAT_EQ(5.0f, point(3, 4).get_length());
    EXPECT_TRUE(point(1, 2).bitwise_equal(point(1, 2)));
    // The stored bits are compared, so 0 differs from -0 and a NaN matches itself, the reverse of
    // == in both cases.
    EXPECT_FALSE(point(0.0f, 0).bitwise_equal(point(-0.0f, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(point(nan, 0).bitwise_equal(point(nan, 0)));

    rect a;
    rect b;
    b.x_min = 40;
    b.x_max = 80;
    b.y_min = -20;
    b.y_max = 20;
    rect mid;
    mid.set_lerp(a, b, 0.5f);
    EXPECT_EQ(20, mid.x_min);
    EXPECT_EQ(-10, mid.y_min);
    // Twenty twips make one pixel, so the halfway values 20 and 40 become 1 and 2.
    mid.twips_to_pixels();
    EXPECT_EQ(1, mid.x_min);
    EXPECT_EQ(2, mid.x_max);
}
