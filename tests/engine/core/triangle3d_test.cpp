/*
 * Tests normals, containment, closest points and line hits on one shared right triangle, with flat
 * triangles built where a zero area matters. A line query succeeds if the line meets the
 * triangle's plane at a point inside the triangle. The hit vector is preloaded so that a failed
 * query can be seen to leave it alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/triangle3d.h"

using namespace viz;
using namespace viz::core;

namespace
{

// Lies in the plane Z = 0 with legs of 4 on the X and Y axes. Its long edge is X + Y = 4, which
// decides most of the inside and outside cases below.
const triangle3df kTriangle(vector3df(0, 0, 0), vector3df(4, 0, 0), vector3df(0, 4, 0));

} // namespace

TEST(Triangle3d, NormalAndPlaneFollowTheFaceConvention)
{
    // The triangle's own normal is not scaled to unit length: 16 is twice the area of 8. The
    // plane's normal is.
    EXPECT_EQ(kTriangle.getNormal(), vector3df(0, 0, -16));
    EXPECT_EQ(kTriangle.getPlane().Normal, vector3df(0, 0, -1));
    EXPECT_TRUE(kTriangle.isFrontFacing(vector3df(0, 0, 1)));
    EXPECT_FALSE(kTriangle.isFrontFacing(vector3df(0, 0, -1)));
    EXPECT_FLOAT_EQ(kTriangle.getArea(), 8.0f);
}

TEST(Triangle3d, PointInsideIncludesEdges)
{
    EXPECT_TRUE(kTriangle.isPointInside(vector3df(1, 1, 0)));
    // 2 + 2 = 4 puts this point exactly on the long edge, while (3, 3) below is past it.
    EXPECT_TRUE(kTriangle.isPointInside(vector3df(2, 2, 0)));
    EXPECT_TRUE(kTriangle.isPointInside(vector3df(0, 0, 0)));
    EXPECT_FALSE(kTriangle.isPointInside(vector3df(3, 3, 0)));
    EXPECT_FALSE(kTriangle.isPointInside(vector3df(-0.1f, 1, 0)));
}

TEST(Triangle3d, ClosestPointLiesOnTheTriangle)
{
    struct Case
    {
        vector3df point;
        vector3df closest;
    };
    const Case cases[] = {
        {{1, 1, 5}, {1, 1, 0}},   // above the inside: straight down
        {{-2, -3, 1}, {0, 0, 0}}, // beyond a corner
        {{2, -5, -1}, {2, 0, 0}}, // beyond an edge
        {{3, 3, 2}, {2, 2, 0}},   // beyond the long edge
    };
    for (const Case& c : cases)
        EXPECT_TRUE(kTriangle.closestPointOnTriangle(c.point).equals(c.closest, 1e-5f))
            << c.point.X << "," << c.point.Y << "," << c.point.Z;

    // All three corners lie on the X axis, so there is no face to project onto and the answer
    // comes from the edges: X = 5 is clamped to the end at 2.
    const triangle3df flat(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(2, 0, 0));
    const vector3df p = flat.closestPointOnTriangle(vector3df(5, 1, 0));
    EXPECT_EQ(p, vector3df(2, 0, 0));
}

TEST(Triangle3d, LineMeetsTheTriangleOnlyInside)
{
    vector3df hit(9, 9, 9);
    EXPECT_TRUE(kTriangle.getIntersectionWithLine(vector3df(1, 1, 5), vector3df(0, 0, -1), hit));
    EXPECT_EQ(hit, vector3df(1, 1, 0));

    hit.set(9, 9, 9);
    // This line does cross the plane, at (3, 3, 0), but outside the triangle. The next one runs
    // parallel to the plane.
    EXPECT_FALSE(kTriangle.getIntersectionWithLine(vector3df(3, 3, 5), vector3df(0, 0, -1), hit));
    EXPECT_FALSE(kTriangle.getIntersectionWithLine(vector3df(1, 1, 5), vector3df(1, 0, 0), hit));
    EXPECT_EQ(hit, vector3df(9, 9, 9));

    EXPECT_TRUE(kTriangle.getIntersectionWithLimitedLine(
        line3df(vector3df(1, 1, 1), vector3df(1, 1, -1)), hit));
    // Both ends are above the plane, at Z = 3 and Z = 1, so the segment stops short of a triangle
    // that the endless line would hit.
    EXPECT_FALSE(kTriangle.getIntersectionWithLimitedLine(
        line3df(vector3df(1, 1, 3), vector3df(1, 1, 1)), hit));

    const triangle3df flat(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(2, 0, 0));
    // The zero normal of a flat triangle gives no plane to meet, so even a line pointing at it
    // reports no hit.
    EXPECT_FALSE(flat.getIntersectionWithLine(vector3df(1, 1, 5), vector3df(0, 0, -1), hit));
}
