/*
 * Checks the listener's geometry and its motion filter. Screen points become world rays, which the
 * listener's matrix carries into local space, where they are met with the drag plane; a separate
 * test casts world rays at an object's box. The filter needs no scene, so its test runs without
 * the fixture.
 */
#include "game/minigame/OrderedStepsListener.h"

#include <gtest/gtest.h>

#include "tests/support/OrderedStepsTest.h"

using viz::core::line3df;
using viz::core::matrix4;
using viz::core::vector3df;

namespace
{

class OrderedStepsListenerTest : public test::OrderedStepsTest
{
};

} // namespace

TEST(OrderedStepsListener, MotionIsTheSampleLessTheMeanOfAtMostFiftyEarlierOnes)
{
    // The caller owns the filter's state: motion() updates both the count and the mean through
    // these variables.
    float samples = 0.f;
    vector3df mean;
    // The first sample has nothing to differ from.
    EXPECT_EQ(OrderedStepsListener::motion(vector3df(1.f, 2.f, 3.f), samples, mean), vector3df());
    EXPECT_EQ(mean, vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(samples, 1.f);
    // The difference is taken from the mean before this sample joins it: (3,2,1) - (1,2,3) =
    // (2,0,-2). The mean then moves by half of that, to (2,2,2).
    EXPECT_EQ(OrderedStepsListener::motion(vector3df(3.f, 2.f, 1.f), samples, mean),
              vector3df(2.f, 0.f, -2.f));
    EXPECT_EQ(mean, vector3df(2.f, 2.f, 2.f));

    samples = 0.f;
    for (int i = 0; i < 50; ++i)
        OrderedStepsListener::motion(vector3df(0.f, 0.f, 0.f), samples, mean);
    EXPECT_EQ(samples, 50.f);
    // The 51st sample moves the mean by 1/51 of its difference, and so on.
    EXPECT_EQ(OrderedStepsListener::motion(vector3df(0.f, 51.f, 0.f), samples, mean).Y, 51.f);
    EXPECT_FLOAT_EQ(mean.Y, 1.f);
    // The count stops at 50, so the divisor stays 51 and old samples fade. The next sample gives
    // 52 - 1 = 51 and moves the mean to 1 + 51/51 = 2.
    EXPECT_EQ(samples, 50.f);
    EXPECT_FLOAT_EQ(OrderedStepsListener::motion(vector3df(0.f, 52.f, 0.f), samples, mean).Y, 51.f);
    EXPECT_FLOAT_EQ(mean.Y, 2.f);
}

TEST_F(OrderedStepsListenerTest, LocalRayMeetsTheDragPlaneUnlessItRunsParallel)
{
    matrix4 toLocal;
    toLocal.setTranslation(vector3df(10.f, 0.f, 0.f));
    OrderedStepsListener listener(toLocal);
    const viz::core::position2d<viz::s32> centre = screenOf(vector3df(0.f, 0.f, 0.f));
    const line3df world = OrderedStepsListener::worldRay(centre.X, centre.Y);
    const line3df local = listener.GetActiveCameraLine(centre.X, centre.Y);
    EXPECT_EQ(local.start, world.start + vector3df(10.f, 0.f, 0.f));
    EXPECT_EQ(local.end, world.end + vector3df(10.f, 0.f, 0.f));

    line3df ray;
    const viz::core::position2d<viz::s32> point = screenOf(vector3df(4.f, -3.f, 0.f));
    ASSERT_TRUE(listener.meetPlane(ray, listener.dragPlane, point.X, point.Y));
    // World x 4 plus the translation of 10 gives 14. The tolerance covers the rounding of the
    // point to whole pixels.
    EXPECT_NEAR(listener.dragPoint.X, 14.f, 0.5f);
    EXPECT_NEAR(listener.dragPoint.Y, -3.f, 0.5f);
    EXPECT_FLOAT_EQ(listener.dragPoint.Z, 0.f);
    EXPECT_EQ(ray.start, listener.GetActiveCameraLine(point.X, point.Y).start);

    // Flattened into the plane, the ray never meets it: the point stays.
    matrix4 flat;
    // A z scale of 0 brings both ends of the ray to z 0, leaving it no direction across the plane.
    flat.setScale(vector3df(1.f, 1.f, 0.f));
    OrderedStepsListener flatListener(flat);
    // A recognisable value, so that any write to the point on failure would show.
    flatListener.dragPoint = vector3df(7.f, 7.f, 7.f);
    EXPECT_FALSE(flatListener.meetPlane(ray, flatListener.dragPlane, point.X, point.Y));
    EXPECT_EQ(flatListener.dragPoint, vector3df(7.f, 7.f, 7.f));
}

TEST_F(OrderedStepsListenerTest, HitsTestTheBoxOfTheFirstMeshNode)
{
    GameObjectHandle box =
        load("box", test::stepsObjectScene({test::boxPart("body", 20.f, 0.f, 0.f, 2.f, 2.f, 2.f),
                                            test::nodePart("empty", -20.f, 0.f, 0.f)},
                                           {}));
    ASSERT_TRUE(box);
    auto rayAt = [&](float x, float y) {
        const viz::core::position2d<viz::s32> p = screenOf(vector3df(x, y, 0.f));
        return OrderedStepsListener::worldRay(p.X, p.Y);
    };
    EXPECT_TRUE(OrderedStepsListener::hits(rayAt(20.f, 0.f), box));
    // 1.5 off the centre on both axes is still inside the box; 5 off, as below, is outside.
    EXPECT_TRUE(OrderedStepsListener::hits(rayAt(21.5f, 1.5f), box));
    EXPECT_FALSE(OrderedStepsListener::hits(rayAt(25.f, 0.f), box));
    // The ray goes straight through this node's position, yet without a mesh there is no box to
    // hit.
    EXPECT_FALSE(OrderedStepsListener::hits(rayAt(-20.f, 0.f), box->getSubObject("empty")));
    EXPECT_FALSE(OrderedStepsListener::hits(rayAt(20.f, 0.f), GameObjectHandle()));
}
