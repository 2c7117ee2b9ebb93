/*
 * Exercises the axis-aligned float box with small hand-worked boxes: growth, corner numbering,
 * overlap, segment hits and repair. A box is held as a minimum and a maximum corner, and each test
 * builds its own, so nothing is shared and the tests can run in any order. Contact counts as
 * meeting here, for points, boxes and segments alike, except in the strict point test.
 */
#include <gtest/gtest.h>

#include "engine/core/aabbox3d.h"

using namespace viz;
using namespace viz::core;

TEST(Aabbox3d, DefaultBoxSpansMinusOneToOne)
{
    const aabbox3df box;
    EXPECT_EQ(box.MinEdge, vector3df(-1, -1, -1));
    EXPECT_EQ(box.MaxEdge, vector3df(1, 1, 1));
}

TEST(Aabbox3d, GrowsToHoldPointsAndBoxes)
{
    aabbox3df box;
    box.reset(1, 2, 3);
    EXPECT_TRUE(box.isEmpty());
    box.addInternalPoint(vector3df(-1, 5, 3));
    // The reset left both corners at (1, 2, 3) and the point widened that to (-1, 2, 3)..(1, 5,
    // 3). This box lowers Y and Z of the minimum to 0 and raises X to 2 and Z to 10.
    box.addInternalBox(aabbox3df(0, 0, 0, 2, 2, 10));
    EXPECT_EQ(box.MinEdge, vector3df(-1, 0, 0));
    EXPECT_EQ(box.MaxEdge, vector3df(2, 5, 10));
    EXPECT_EQ(box.getCenter(), vector3df(0.5f, 2.5f, 5));
    EXPECT_EQ(box.getExtent(), vector3df(3, 5, 10));
    EXPECT_TRUE(box.isPointInside(vector3df(2, 5, 10)));
    // X = 2 lies on the maximum face, which the strict test rejects although Y and Z are well
    // inside.
    EXPECT_FALSE(box.isPointTotalInside(vector3df(2, 1, 1)));
}

TEST(Aabbox3d, EdgesAreNumberedByAxis)
{
    const aabbox3df box(1, 2, 3, 4, 5, 6);
    vector3df edges[8];
    box.getEdges(edges);
    // The index works as bits: 4 picks the maximum X, 2 the maximum Z and 1 the maximum Y. Corner
    // 5 = 4 + 1 is therefore (4, 5, 3).
    const vector3df expected[8] = {{1, 2, 3}, {1, 5, 3}, {1, 2, 6}, {1, 5, 6},
                                   {4, 2, 3}, {4, 5, 3}, {4, 2, 6}, {4, 5, 6}};
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(edges[i], expected[i]) << "corner " << i;
}

TEST(Aabbox3d, BoxesMeetUnlessSeparatedOnAnAxis)
{
    const aabbox3df box(0, 0, 0, 1, 1, 1);
    // The boxes share just the corner (1, 1, 1), and that is enough to meet.
    EXPECT_TRUE(box.intersectsWithBox(aabbox3df(1, 1, 1, 2, 2, 2)));
    EXPECT_TRUE(box.intersectsWithBox(aabbox3df(-1, -1, -1, 2, 2, 2)));
    EXPECT_FALSE(box.intersectsWithBox(aabbox3df(0, 0, 1.5f, 1, 1, 2)));
    EXPECT_FALSE(box.intersectsWithBox(aabbox3df(-2, 0, 0, -0.5f, 1, 1)));
    EXPECT_TRUE(box.isFullInside(aabbox3df(-1, -1, -1, 2, 2, 2)));
}

TEST(Aabbox3d, SegmentMeetsTheBoxBySeparatingAxes)
{
    const aabbox3df box(0, 0, 0, 2, 2, 2);
    struct Case
    {
        line3df line;
        bool hits;
    };
    // In the last two rows X + Y is constant along the segment. The box edge at (2, 2) has the sum
    // 4, so 4.5 misses it and 3.5 cuts through.
    const Case cases[] = {
        {{-1, 1, 1, 3, 1, 1}, true},   // straight through
        {{1, 1, 1, 1.5f, 1, 1}, true}, // wholly inside
        {{-3, 1, 1, -1, 1, 1}, false}, // ends before the box
        {{1, 1, 1, 1, 1, 1}, true},    // zero length, inside
        {{5, 5, 5, 5, 5, 5}, false},   // zero length, outside
        // Passes by the vertical edge at (2, 2): every axis projection overlaps, only a
        // cross axis separates it.
        {{1, 3.5f, 1, 3.5f, 1, 1}, false},
        {{1, 2.5f, 1, 2.5f, 1, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.intersectsWithLine(c.line), c.hits)
            << c.line.start.X << "," << c.line.start.Y << "," << c.line.start.Z << " -> "
            << c.line.end.X << "," << c.line.end.Y << "," << c.line.end.Z;
}

TEST(Aabbox3d, RepairSwapsInvertedAxes)
{
    // X (2 > 1) and Z (5 > 4) are swapped separately, while Y, already in order, stays 0..3.
    aabbox3df box(2, 0, 5, 1, 3, 4);
    box.repair();
    EXPECT_EQ(box, aabbox3df(1, 0, 4, 2, 3, 5));
}
