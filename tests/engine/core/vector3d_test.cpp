/*
 * Tests the 3D vector's arithmetic and geometry, with 2D counterparts for normalising and
 * rotating. Float vectors compare equal within a small rounding tolerance, so EXPECT_EQ on them is
 * not a bitwise check. Where a result may drift further, the tests call equals with a tolerance of
 * their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

using namespace viz;
using namespace viz::core;

TEST(Vector3d, NormalizeDividesByLengthAndLeavesZeroAlone)
{
    vector3df v(3, 0, 4);
    v.normalize();
    EXPECT_EQ(v, vector3df(0.6f, 0, 0.8f));

    vector3df zero;
    zero.normalize();
    EXPECT_EQ(zero.X, 0.0f);
    EXPECT_FALSE(std::isnan(zero.Y));

    // Components whose squares underflow still give no NaN.
    vector3df tiny(1e-30f, 0, 0);
    // 1e-30 squared is 1e-60, far below the smallest f32 of about 1.4e-45. The resulting X is left
    // open; it just may not be NaN.
    tiny.normalize();
    EXPECT_FALSE(std::isnan(tiny.X));

    vector2df v2(0, 0);
    v2.normalize();
    EXPECT_EQ(v2, vector2df(0, 0));
}

TEST(Vector3d, EqualityAllowsTheRoundingError)
{
    EXPECT_EQ(vector3df(1, 2, 3), vector3df(1 + 5e-7f, 2, 3 - 5e-7f));
    // A gap of 1e-5 is too wide for the tolerance that let 5e-7 pass. Integer vectors, next,
    // differ by a whole unit.
    EXPECT_NE(vector3df(1, 2, 3), vector3df(1, 2, 3.00001f));
    EXPECT_NE(vector3di(1, 2, 3), vector3di(1, 2, 4));
}

TEST(Vector3d, CrossProductIsRightHandedInComponents)
{
    EXPECT_EQ(vector3df(1, 0, 0).crossProduct(vector3df(0, 1, 0)), vector3df(0, 0, 1));
    EXPECT_EQ(vector3df(0, 1, 0).crossProduct(vector3df(1, 0, 0)), vector3df(0, 0, -1));
    // X is 2·6 − 3·5 = -3, Y is 3·4 − 1·6 = 6 and Z is 1·5 − 2·4 = -3.
    EXPECT_EQ(vector3df(1, 2, 3).crossProduct(vector3df(4, 5, 6)), vector3df(-3, 6, -3));
}

TEST(Vector3d, RotationsTurnAboutTheCentre)
{
    struct Case
    {
        // The three rotations share one signature, so a member pointer lets a single loop run
        // them. The f64 is an angle in degrees.
        void (vector3df::*rotate)(f64, const vector3df&);
        vector3df start;
        vector3df expected;
    };
    // A quarter turn about (1, 1, 1) of a point one unit away along the first named axis
    // lands one unit along the second.
    const Case cases[] = {
        {&vector3df::rotateXYBy, {2, 1, 1}, {1, 2, 1}},
        {&vector3df::rotateXZBy, {2, 1, 1}, {1, 1, 2}},
        {&vector3df::rotateYZBy, {1, 2, 1}, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        // Rotation changes the vector in place, so it works on a copy of the constant row.
        vector3df v = c.start;
        (v.*c.rotate)(90.0, vector3df(1, 1, 1));
        EXPECT_TRUE(v.equals(c.expected, 1e-6f)) << v.X << " " << v.Y << " " << v.Z;
    }
    vector2df p(2, 1);
    p.rotateBy(90.0, vector2df(1, 1));
    EXPECT_TRUE(p.equals(vector2df(1, 2), 1e-6f));
}

TEST(Vector3d, InterpolationWeightsThisVectorByD)
{
    const vector3df a(10, 0, 0);
    const vector3df b(0, 10, 0);
    EXPECT_EQ(a.getInterpolated(b, 1.0), a);
    EXPECT_EQ(a.getInterpolated(b, 0.0), b);
    // The weight belongs to the vector the method is called on: 0.25 · 10 = 2.5 from a and 0.75 ·
    // 10 = 7.5 from b. Passing 1 gives a, not b.
    EXPECT_EQ(a.getInterpolated(b, 0.25), vector3df(2.5f, 7.5f, 0));
    vector3df v;
    // The three-argument form weights its first vector in the same way and does not use the old
    // value of v.
    EXPECT_EQ(v.interpolate(a, b, 0.25), vector3df(2.5f, 7.5f, 0));
}

TEST(Vector3d, BetweenPointsChecksTheSpan)
{
    const vector3df begin(0, 0, 0);
    const vector3df end(4, 0, 0);
    EXPECT_TRUE(vector3df(2, 0, 0).isBetweenPoints(begin, end));
    // The end point itself still counts as between.
    EXPECT_TRUE(vector3df(4, 0, 0).isBetweenPoints(begin, end));
    EXPECT_FALSE(vector3df(5, 0, 0).isBetweenPoints(begin, end));
    EXPECT_FALSE(vector3df(-1, 0, 0).isBetweenPoints(begin, end));
}
