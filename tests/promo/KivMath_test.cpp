/*
 * Checks the promotion's easing, cover placement and triangle functions against fixed values; no
 * state passes from one call to the next.
 */
#include <gtest/gtest.h>

#include "promo/KivMath.h"

namespace
{

TEST(KivMath, EasingsClampAndEaseOut)
{
    EXPECT_FLOAT_EQ(lineal(-1, 10, 2, 4), 2);
    EXPECT_FLOAT_EQ(lineal(5, 10, 2, 4), 3);
    EXPECT_FLOAT_EQ(lineal(20, 10, 2, 4), 4);
    EXPECT_FLOAT_EQ(parabolic(-5, 480, 1, 0), 1);
    // Halfway, at 240 of 480, the ease-out has already covered three quarters of the way from 1 to
    // 0, which leaves 0.25.
    EXPECT_FLOAT_EQ(parabolic(240, 480, 1, 0), 0.25f);
    EXPECT_FLOAT_EQ(parabolic(480, 480, 1, 0), 0);
    // A gap of 30 gives a step of 10, while a gap of 1000 is held to 100, in both directions.
    EXPECT_FLOAT_EQ(blendDif(30, 0), 10);
    EXPECT_FLOAT_EQ(blendDif(1000, 0), 100);
    EXPECT_FLOAT_EQ(blendDif(-1000, 0), -100);
}

TEST(KivMath, CoversRestAtTheirPlaces)
{
    struct SCase
    {
        int index, selected;
        float drag, x;
    };
    // The neighbours rest 120 from the centre, and the covers beyond them 50 further each: 170,
    // 220. A drag of 25 shifts the selected cover by 12 but its neighbour by 5, from 120 to 115.
    const SCase cases[] = {
        {3, 3, 0, 0},    {4, 3, 0, 120},  {2, 3, 0, -120}, {5, 3, 0, 170},  {6, 3, 0, 220},
        {1, 3, 0, -170}, {0, 3, 0, -220}, {3, 3, 25, -12}, {4, 3, 25, 115},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(coverTargetX(c.index, c.selected, c.drag), c.x)
            << c.index << " of " << c.selected << " dragged " << c.drag;
    // A cover 540 or more points from the centre is fully faded.
    EXPECT_FLOAT_EQ(parabolic(540 - 60, 480, 1, 0), 0);
}

TEST(KivMath, PointInTriangleCountsEdges)
{
    // The shared edge of the two triangles of a box, from (10,0) to (0,10).
    EXPECT_TRUE(pointInTriangle(5, 5, 0, 0, 10, 0, 0, 10));
    // A point on the diagonal counts for both halves, so the box has no gap along it.
    EXPECT_TRUE(pointInTriangle(5, 5, 0, 10, 10, 0, 10, 10));
    EXPECT_TRUE(pointInTriangle(1, 1, 0, 0, 10, 0, 0, 10));
    EXPECT_FALSE(pointInTriangle(8, 8, 0, 0, 10, 0, 0, 10));
    EXPECT_FALSE(pointInTriangle(-1, 5, 0, 0, 10, 0, 0, 10));
}

} // namespace
