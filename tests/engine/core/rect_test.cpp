/*
 * Tests integer rectangles held as an upper-left and a lower-right corner, with Y growing
 * downwards. Point tests include the border while collision does not, so the two disagree about a
 * shared edge. Clipping and repair must both leave a valid rectangle, and zero area counts as
 * valid.
 */
#include <gtest/gtest.h>

#include "engine/core/rect.h"

using namespace viz;
using namespace viz::core;

TEST(Rect, PointInsideIncludesAllFourEdges)
{
    const recti r(10, 20, 30, 40);
    EXPECT_TRUE(r.isPointInside(position2di(10, 20)));
    EXPECT_TRUE(r.isPointInside(position2di(30, 40)));
    EXPECT_TRUE(r.isPointInside(position2di(30, 20)));
    EXPECT_FALSE(r.isPointInside(position2di(31, 30)));
    EXPECT_FALSE(r.isPointInside(position2di(20, 19)));
}

TEST(Rect, ClipAgainstKeepsTheIntersectionOrCollapsesOnTheEdge)
{
    struct Case
    {
        recti r;
        recti clip;
        recti expected;
    };
    // In the fourth row the clip would put the left edge at 150, past the right edge at 100, so it
    // is held at 100. In the fifth the right edge drops to 100 and the left edge follows from 300.
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 0, 200, 100}, {50, 0, 100, 100}},
        {{0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, {0, 0, 100, 100}, {10, 20, 30, 40}},
        // Wholly outside: zero area, never inverted.
        {{0, 0, 100, 100}, {150, 150, 200, 200}, {100, 100, 100, 100}},
        {{300, 300, 400, 400}, {0, 0, 100, 100}, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        recti r = c.r;
        r.clipAgainst(c.clip);
        EXPECT_EQ(r, c.expected) << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << ","
                                 << r.LowerRightCorner.X << "," << r.LowerRightCorner.Y;
        EXPECT_TRUE(r.isValid());
    }
}

TEST(Rect, CollisionNeedsSharedArea)
{
    const recti r(0, 0, 10, 10);
    EXPECT_TRUE(r.isRectCollided(recti(5, 5, 15, 15)));
    // The two rectangles share just the line X = 10, which has no area.
    EXPECT_FALSE(r.isRectCollided(recti(10, 0, 20, 10)));
    EXPECT_FALSE(r.isRectCollided(recti(0, 11, 10, 20)));
}

TEST(Rect, RepairMakesAnInvertedRectangleValid)
{
    recti r(30, 40, 10, 20);
    EXPECT_FALSE(r.isValid());
    // The width is a signed difference, 10 − 30, so an inverted rectangle reports a negative size.
    EXPECT_EQ(r.getWidth(), -20);
    r.repair();
    EXPECT_EQ(r, recti(10, 20, 30, 40));
    EXPECT_EQ(r.getSize(), dimension2di(20, 20));
}

TEST(Rect, GrowsToHoldPointsAndMovesByPosition)
{
    recti r(position2di(5, 5), dimension2di(0, 0));
    // The empty rectangle at (5, 5) becomes (2, 5)..(5, 8), and the next point stretches it to (2,
    // 1)..(9, 8).
    r.addInternalPoint(2, 8);
    r.addInternalPoint(position2di(9, 1));
    EXPECT_EQ(r, recti(2, 1, 9, 8));
    EXPECT_EQ(r + position2di(1, -1), recti(3, 0, 10, 7));
    // Integer division drops the halves: 11 / 2 = 5 and 9 / 2 = 4. The addition above returned a
    // moved copy, otherwise this would be (6, 3).
    EXPECT_EQ(r.getCenter(), position2di(5, 4));
}
