/*
 * Sends touches to a TouchGesture and polls it frame by frame. consume() takes the events,
 * update() works them into tracks and the swipe, the queries read the result, and postUpdate()
 * closes the frame. One moving finger makes a swipe, two make a zoom that holds the swipe still,
 * and further fingers find no track. A swipe is reported as finished once, in the frame after its
 * track is freed.
 */
#include "game/input/TouchGesture.h"

#include <gtest/gtest.h>

#include "game/input/TouchScreenBase.h"

namespace
{

using viz::core::line2d;
using viz::core::vector2d;

class TouchGestureTest : public ::testing::Test
{
protected:
    void send(int32_t id, int32_t phase, int32_t x, int32_t y)
    {
        STTouch touch;
        touch.touchId = id;
        // Phase 0 is a finger going down, 1 is it lifting and 2 is a move.
        touch.phase = phase;
        touch.x = x;
        touch.y = y;
        gesture.consume(&touch, ++tick);
    }
    // One frame as the hub runs it: updates, the polling of a menu, then the
    // end of the frame.
    void frame()
    {
        gesture.update(16);
        int dx = 0, dy = 0;
        line2d<int> line;
        swiping = gesture.isSwipe(dx, dy, line);
        // The last values are kept when there is no swipe, so a test can still read them after it
        // has ended.
        if (swiping) {
            lastDx = dx;
            lastDy = dy;
            lastLine = line;
        }
        vector2d<int> start;
        horizontal = gesture.didSwipeHorizontal(finishedDx, start);
        vertical = gesture.didSwipeVertical(finishedDy, start);
        finishedStart = start;
        gesture.postUpdate();
    }
    // Down at (x, y), one move a frame along the steps, up, then the frames
    // that finish the swipe.
    void stroke(int32_t id, int32_t x, int32_t y, int32_t dx, int32_t dy, int steps)
    {
        send(id, 0, x, y);
        for (int i = 1; i <= steps; ++i) {
            send(id, 2, x + dx * i / steps, y + dy * i / steps);
            frame();
        }
        send(id, 1, x + dx, y + dy);
        frame();
        frame();
    }

    TouchGesture gesture;
    long tick = 0;
    bool swiping = false, horizontal = false, vertical = false;
    int lastDx = 0, lastDy = 0, finishedDx = 0, finishedDy = 0;
    line2d<int> lastLine;
    vector2d<int> finishedStart;
};

TEST_F(TouchGestureTest, ATouchWithoutMovesStartsNoSwipe)
{
    // A finger going down records no point; only moves do, so there is nothing here to start a
    // swipe from.
    send(1, 0, 10, 10);
    frame();
    EXPECT_FALSE(swiping);
    send(1, 1, 10, 10);
    frame();
    frame();
    EXPECT_FALSE(swiping);
    EXPECT_FALSE(horizontal);
    EXPECT_FALSE(vertical);
}

TEST_F(TouchGestureTest, AFinishedSwipeIsHorizontalBelowTheSlopeOfTwo)
{
    struct SCase
    {
        int32_t Dx, Dy;
        bool Horizontal;
    };
    // The rule is |dy| / |dx| below 2: 199 / 100 is horizontal, while exactly 200 / 100 is
    // vertical. A dx of 0 counts as vertical.
    const SCase cases[] = {{100, 150, true}, {-100, 199, true},   {100, 200, false},
                           {0, 50, false},   {-100, -200, false}, {300, 0, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dx << ", " << c.Dy);
        gesture = TouchGesture();
        send(1, 0, 200, 100);
        send(1, 2, 200, 100); // the start: the first recorded move
        frame();
        send(1, 2, 200 + c.Dx / 2, 100 + c.Dy / 2);
        frame();
        send(1, 2, 200 + c.Dx, 100 + c.Dy);
        frame();
        EXPECT_TRUE(swiping);
        EXPECT_EQ(c.Dx, lastDx);
        EXPECT_EQ(c.Dy, lastDy);
        EXPECT_EQ(line2d<int>(200, 100, 200 + c.Dx, 100 + c.Dy), lastLine);
        EXPECT_FALSE(horizontal || vertical) << "nothing is finished while swiping";
        // The position of the release is not used: it is (0, 0) here, yet the finished distances
        // are still those of the last move.
        send(1, 1, 0, 0);
        frame(); // the track is freed at its end
        EXPECT_TRUE(swiping);
        frame(); // no track: the swipe is finished
        EXPECT_FALSE(swiping);
        EXPECT_EQ(c.Horizontal, horizontal);
        EXPECT_EQ(!c.Horizontal, vertical);
        EXPECT_EQ(c.Dx, finishedDx);
        EXPECT_EQ(c.Dy, finishedDy);
        EXPECT_EQ(vector2d<int>(200, 100), finishedStart);
        frame(); // reported in one frame only
        EXPECT_FALSE(horizontal || vertical);
    }
}

TEST_F(TouchGestureTest, ASwipeNobodyQueriedReadsAsVertical)
{
    send(1, 0, 0, 0);
    for (int x = 10; x <= 100; x += 10) {
        send(1, 2, x, 0);
        gesture.update(16);
        gesture.postUpdate();
    }
    send(1, 1, 100, 0);
    gesture.update(16);
    gesture.postUpdate();
    gesture.update(16);
    // Starting at -1 shows that the queries really write the zeros.
    int dx = -1, dy = -1;
    vector2d<int> start;
    EXPECT_FALSE(gesture.didSwipeHorizontal(dx, start));
    // The distance is worked out by isSwipe(), which nobody called, so it is still (0, 0), and a
    // dx of 0 reads as vertical.
    EXPECT_TRUE(gesture.didSwipeVertical(dy, start));
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
    // The start is the first move and not the place where the finger went down.
    EXPECT_EQ(vector2d<int>(10, 0), start);
}

TEST_F(TouchGestureTest, ASecondFingerFreezesTheSwipeUntilItLifts)
{
    send(1, 0, 0, 0);
    send(1, 2, 0, 0);
    frame();
    send(1, 2, 40, 0);
    frame();
    EXPECT_EQ(40, lastDx);

    send(2, 0, 300, 300);
    send(2, 2, 300, 300);
    // The move is recorded during the zoom but not yet shown: lastDx stays 40 until the second
    // finger lifts, and then becomes 80.
    send(1, 2, 80, 0);
    frame();
    EXPECT_TRUE(gesture.isZooming());
    EXPECT_TRUE(swiping) << "zoom frames leave the swipe as it was";
    EXPECT_EQ(40, lastDx);

    // A third finger is ignored.
    send(3, 0, 5, 5);
    send(3, 2, 6, 6);
    frame();
    EXPECT_TRUE(gesture.isZooming());
    EXPECT_EQ(40, lastDx);

    send(2, 1, 300, 300);
    // The first frame frees the lifted finger's track; the swipe goes on in the next one.
    frame();
    frame();
    EXPECT_FALSE(gesture.isZooming());
    EXPECT_TRUE(swiping);
    EXPECT_EQ(80, lastDx);
}

TEST_F(TouchGestureTest, ThirdFingerMovesDoNotReachTheTracks)
{
    send(1, 0, 0, 0);
    send(2, 0, 0, 0);
    send(3, 0, 0, 0);
    send(3, 2, 50, 50);
    send(3, 1, 50, 50);
    // Two fingers hold tracks now, but neither has moved, so there is neither a swipe nor a zoom.
    frame();
    EXPECT_FALSE(swiping);
    EXPECT_FALSE(gesture.isZooming());
    // The third finger's release freed nothing: a fourth still finds no room.
    send(4, 0, 0, 0);
    send(4, 2, 9, 9);
    frame();
    EXPECT_FALSE(swiping);
    // The first finger kept its track throughout, and one move is enough to start its swipe.
    send(1, 2, 10, 0);
    frame();
    EXPECT_TRUE(swiping);
}

TEST_F(TouchGestureTest, ResetMidSwipeStopsItUntilNewMoves)
{
    send(1, 0, 0, 0);
    send(1, 2, 0, 0);
    frame();
    send(1, 2, 50, 0);
    frame();
    ASSERT_TRUE(swiping);
    gesture.reset();
    frame();
    EXPECT_FALSE(swiping);
    // The finger is still down, but a move gets no track without a new down event.
    send(1, 2, 60, 0);
    frame();
    EXPECT_FALSE(swiping) << "the reset touch is no longer tracked";
    send(5, 0, 100, 100);
    send(5, 2, 110, 100);
    frame();
    EXPECT_TRUE(swiping);
    frame();
    send(5, 2, 130, 100);
    frame();
    // Measured from the new finger's first move: 130 - 110. Nothing remains of the swipe before
    // the reset.
    EXPECT_EQ(20, lastDx);
}

TEST_F(TouchGestureTest, TracksKeepAtMostAboutFiftyPoints)
{
    send(1, 0, 0, 0);
    for (int i = 0; i < 60; ++i)
        send(1, 2, i, 0);
    frame(); // the swipe starts at the oldest point left after one drop
    for (int i = 0; i < 20; ++i)
        frame();
    // The idle frames drop more old points, but the start of the swipe stays where it was fixed,
    // so the distance is 500 - 1.
    send(1, 2, 500, 0);
    frame();
    // Start 1 (after the first frame's drop), now 500.
    EXPECT_EQ(499, lastDx);
}

} // namespace
