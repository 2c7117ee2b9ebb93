/*
 * Covers closest-point queries, measurements and default ends of line segments, mostly in 3D with
 * one 2D case. The queries treat a line as the stretch from start to end, not as an infinite line.
 */
#include <gtest/gtest.h>

#include "engine/core/line2d.h"
#include "engine/core/line3d.h"

using namespace viz;
using namespace viz::core;

TEST(Line3d, ClosestPointIsClampedToTheSegment)
{
    const line3df line(vector3df(0, 0, 0), vector3df(10, 0, 0));
    // The projections onto the X axis are 4, -4 and 14. The last two fall outside 0..10 and are
    // clamped to the nearer end.
    EXPECT_EQ(line.getClosestPoint(vector3df(4, 3, 7)), vector3df(4, 0, 0));
    EXPECT_EQ(line.getClosestPoint(vector3df(-4, 3, 0)), vector3df(0, 0, 0));
    EXPECT_EQ(line.getClosestPoint(vector3df(14, 3, 0)), vector3df(10, 0, 0));

    // A segment of length 0 has only its start.
    const line3df point(vector3df(1, 2, 3), vector3df(1, 2, 3));
    EXPECT_EQ(point.getClosestPoint(vector3df(5, 5, 5)), vector3df(1, 2, 3));

    const line2df flat(vector2df(0, 0), vector2df(0, 0));
    EXPECT_EQ(flat.getClosestPoint(vector2df(1, 1)), vector2df(0, 0));
}

TEST(Line3d, MeasuresFromStartToEnd)
{
    const line3df line(1, 2, 3, 4, 6, 3);
    EXPECT_EQ(line.getMiddle(), vector3df(2.5f, 4, 3));
    EXPECT_EQ(line.getVector(), vector3df(3, 4, 0));
    EXPECT_FLOAT_EQ(line.getLength(), 5.0f);
    EXPECT_TRUE(line.isPointBetweenStartAndEnd(vector3df(2.5f, 4, 3)));
    // (7, 10, 3) is the start plus twice the vector (3, 4, 0): on the infinite line, but past the
    // end.
    EXPECT_FALSE(line.isPointBetweenStartAndEnd(vector3df(7, 10, 3)));

    const line3df defaults;
    EXPECT_EQ(defaults.end, vector3df(1, 1, 1));
}
