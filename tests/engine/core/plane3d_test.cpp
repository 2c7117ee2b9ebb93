/*
 * Tests how a plane is built, which side of it a point lies on, and where lines cross it. A plane
 * keeps a normal and a distance D, with Normal · p + D = 0 for its points. The intersection tests
 * preload the output vector so that a write on failure would show.
 */
#include <gtest/gtest.h>

#include "engine/core/plane3d.h"

using namespace viz;
using namespace viz::core;

TEST(Plane3d, PlaneThroughThreePointsUsesTheFaceNormalConvention)
{
    // (p3 − p1) × (p2 − p1): this triangle's plane faces −Z.
    const plane3df plane(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0));
    EXPECT_EQ(plane.Normal, vector3df(0, 0, -1));
    EXPECT_EQ(plane.D, 0.0f);

    const plane3df raised(vector3df(0, 0, 2), vector3df(0, 4, 2), vector3df(4, 0, 2));
    // Here p3 − p1 = (4, 0, 0) and p2 − p1 = (0, 4, 0), whose cross product (0, 0, 16) normalises
    // to +Z. D is minus the height 2.
    EXPECT_EQ(raised.Normal, vector3df(0, 0, 1));
    EXPECT_FLOAT_EQ(raised.D, -2.0f);
    EXPECT_EQ(raised.getMemberPoint(), vector3df(0, 0, 2));

    // Three points on a line give a zero normal, not NaN.
    const plane3df degenerate(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(2, 2, 2));
    EXPECT_EQ(degenerate.Normal, vector3df(0, 0, 0));
}

TEST(Plane3d, ClassifiesPointsBySide)
{
    const plane3df plane(vector3df(0, 1, 0), vector3df(0, 1, 0));
    EXPECT_EQ(plane.classifyPointRelation(vector3df(5, 2, 5)), ISREL3D_FRONT);
    EXPECT_EQ(plane.classifyPointRelation(vector3df(5, 0, 5)), ISREL3D_BACK);
    EXPECT_EQ(plane.classifyPointRelation(vector3df(5, 1 + 5e-7f, 5)), ISREL3D_PLANAR);
    // The argument is a viewing direction: looking down, against the upward normal, sees the
    // front.
    EXPECT_TRUE(plane.isFrontFacing(vector3df(0, -1, 0)));
    EXPECT_FALSE(plane.isFrontFacing(vector3df(0, 1, 0)));
}

TEST(Plane3d, LineMeetsThePlaneUnlessParallel)
{
    const plane3df plane(vector3df(0, 1, 0), vector3df(0, 1, 0));
    vector3df hit(9, 9, 9);
    // The second argument is a direction, not an end point. 5 − 2t = 1 gives t = 2, so the hit may
    // lie beyond one direction length.
    EXPECT_TRUE(plane.getIntersectionWithLine(vector3df(2, 5, 3), vector3df(0, -2, 0), hit));
    EXPECT_EQ(hit, vector3df(2, 1, 3));

    hit.set(9, 9, 9);
    EXPECT_FALSE(plane.getIntersectionWithLine(vector3df(2, 5, 3), vector3df(1, 0, 0), hit));
    EXPECT_EQ(hit, vector3df(9, 9, 9));

    EXPECT_TRUE(plane.getIntersectionWithLimitedLine(vector3df(0, 3, 0), vector3df(0, -1, 0), hit));
    EXPECT_EQ(hit, vector3df(0, 1, 0));
    hit.set(9, 9, 9);
    // Both ends, at Y = 3 and Y = 2, are above the plane at Y = 1. The endless line would cross
    // it, the segment does not.
    EXPECT_FALSE(plane.getIntersectionWithLimitedLine(vector3df(0, 3, 0), vector3df(0, 2, 0), hit));
    EXPECT_EQ(hit, vector3df(9, 9, 9));
}
