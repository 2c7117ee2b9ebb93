/*
 * Drives CFPSCounter with explicit times in milliseconds and checks that rate and average change
 * only when a window of at least 1500 ms closes.
 */
#include <gtest/gtest.h>

#include "engine/video/CFPSCounter.h"

using namespace viz;
using namespace viz::video;

TEST(FPSCounter, StartsAtSixtyWithNothingCounted)
{
    CFPSCounter counter;
    EXPECT_EQ(counter.getFPS(), 60);
    EXPECT_EQ(counter.getPrimitive(), 0u);
    EXPECT_EQ(counter.getPrimitiveAverage(), 0u);
    EXPECT_EQ(counter.getPrimitiveTotal(), 0u);
    EXPECT_EQ(counter.getDrawCalls(), 0u);
    EXPECT_EQ(counter.getDrawCalls2D(), 0u);
    EXPECT_EQ(counter.getTextureBindings(), 0u);
}

TEST(FPSCounter, FirstFrameClosesAWindowOnlyAfterOneAndAHalfSeconds)
{
    CFPSCounter early;
    // One millisecond short of the limit, so the starting values remain.
    early.registerFrame(1499, 10, 1, 2, 3);
    EXPECT_EQ(early.getFPS(), 60);
    EXPECT_EQ(early.getPrimitiveAverage(), 0u);

    CFPSCounter late;
    late.registerFrame(2000, 10, 1, 2, 3);
    // One frame in 2000 ms is half a frame a second and is reported as 1; 10 primitives over 2
    // seconds average 5.
    EXPECT_EQ(late.getFPS(), 1);
    EXPECT_EQ(late.getPrimitiveAverage(), 5u);
}

TEST(FPSCounter, RateFollowsAWindowOfFramesSixteenMillisecondsApart)
{
    CFPSCounter counter;
    counter.registerFrame(10000, 0, 0, 0, 0); // opens a window at 10000
    for (u32 i = 1; i <= 93; ++i) {
        // The 93rd frame is 1488 ms into the window, so the rate of 1 from the opening frame still
        // stands.
        counter.registerFrame(10000 + 16 * i, 100, 0, 0, 0);
        ASSERT_EQ(counter.getFPS(), 1) << i;
    }
    counter.registerFrame(10000 + 16 * 94, 100, 4, 5, 6);
    // 94 frames in 1504 ms are 62.5 a second, reported as 63.
    EXPECT_EQ(counter.getFPS(), 63);
    EXPECT_EQ(counter.getPrimitiveAverage(), 6250u); // 9400 primitives over 1504 ms
    EXPECT_EQ(counter.getPrimitive(), 100u);
    EXPECT_EQ(counter.getPrimitiveTotal(), 9400u);
    EXPECT_EQ(counter.getDrawCalls(), 4u);
    EXPECT_EQ(counter.getDrawCalls2D(), 5u);
    EXPECT_EQ(counter.getTextureBindings(), 6u);
}
