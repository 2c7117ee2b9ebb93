/*
 * Checks an animator that moves a node in a straight line between two points in a fixed time, once
 * or over and over. The position follows from the unsigned time elapsed since the start, so the
 * tests can ask for any time in any order. They cover the ends of the way, a time before the
 * start, ways without time or length, and what attributes and clones carry over.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;

namespace
{

const core::vector3df From(0, 0, 0);
// The three parts differ, so a mixed-up axis would show, and halves and quarters of them are exact
// in floating point.
const core::vector3df To(10, 20, 40);

core::vector3df straightPositionAt(ISceneNodeAnimator* animator, u32 now)
{
    Ref<TestSceneNode> node(new TestSceneNode());
    // Lies on neither end of the way, so a node the animator failed to move cannot pass for one
    // that arrived.
    node->setPosition(core::vector3df(-1, -1, -1));
    animator->animateNode(node.get(), now);
    return node->getPosition();
}

} // namespace

TEST(FlyStraightAnimator, WithoutLoopTheNodeStopsAtTheEndAndAnEarlierTimeCountsAsLong)
{
    // The way takes 500 ms and starts at 1000, so 1250 is half way and 1500 is exactly the end.
    Ref<CSceneNodeAnimatorFlyStraight> fly(
        new CSceneNodeAnimatorFlyStraight(From, To, 500, false, 1000));
    EXPECT_EQ(fly->getType(), ESNAT_FLY_STRAIGHT);

    struct Case
    {
        u32 Now;
        core::vector3df Expected;
    };
    const Case cases[] = {{1000, From},
                          {1250, core::vector3df(5, 10, 20)},
                          {1500, To},
                          {100000, To},
                          // 900 - 1000 wraps to a very long elapsed time.
                          {900, To}};
    for (const Case& c : cases)
        EXPECT_EQ(straightPositionAt(fly.get(), c.Now), c.Expected) << c.Now;
}

TEST(FlyStraightAnimator, WithLoopTheNodeStartsAgainAfterEachWay)
{
    Ref<CSceneNodeAnimatorFlyStraight> fly(
        new CSceneNodeAnimatorFlyStraight(From, To, 1000, true, 1000));
    // 1250 ms have passed. One whole way of 1000 is taken off, and the remaining 250 are a quarter
    // of the next.
    EXPECT_EQ(straightPositionAt(fly.get(), 2250), To * 0.25f);
    // After exactly two ways the node is at the start again and not at the end, unlike without the
    // loop.
    EXPECT_EQ(straightPositionAt(fly.get(), 3000), From);

    // 900 - 1000 is 2^32 - 100, which as a float is 2^32; its remainder by
    // 1000 is 296.
    EXPECT_TRUE(straightPositionAt(fly.get(), 900).equals(To * 0.296f, 0.0001f));
}

TEST(FlyStraightAnimator, DegenerateWaysKeepTheNodeAtAnEnd)
{
    // A way of no time, with or without loop, is over at once.
    for (bool loop : {false, true}) {
        // A time of 0 cannot be divided by, neither for the share of the way nor for the loop's
        // remainder. Even with no time elapsed the node is at the end.
        Ref<CSceneNodeAnimatorFlyStraight> fly(
            new CSceneNodeAnimatorFlyStraight(From, To, 0, loop, 1000));
        EXPECT_EQ(straightPositionAt(fly.get(), 1000), To) << loop;
        EXPECT_EQ(straightPositionAt(fly.get(), 1234), To) << loop;
    }

    // A way of no length stays at its start.
    Ref<CSceneNodeAnimatorFlyStraight> still(
        new CSceneNodeAnimatorFlyStraight(To, To, 500, true, 0));
    EXPECT_EQ(straightPositionAt(still.get(), 250), To);
    still->animateNode(nullptr, 250);
}

TEST(FlyStraightAnimator, AttributesAndClonesCarryTheWayAndKeepTheStartTime)
{
    Ref<CSceneNodeAnimatorFlyStraight> fly(
        new CSceneNodeAnimatorFlyStraight(From, To, 500, false, 1000));
    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    fly->serializeAttributes(attributes.get());
    ASSERT_EQ(attributes->getAttributeCount(), 4u);
    EXPECT_STREQ(attributes->getAttributeName(0), "Start");
    EXPECT_STREQ(attributes->getAttributeName(1), "End");
    EXPECT_EQ(attributes->getAttributeAsInt("TimeForWay"), 500);
    EXPECT_FALSE(attributes->getAttributeAsBool("Loop"));

    // Built the opposite way in its points, time and loop, so that the checks pass just when these
    // were read. The start time is not among the attributes, which is why it is the same 1000
    // here.
    Ref<CSceneNodeAnimatorFlyStraight> other(
        new CSceneNodeAnimatorFlyStraight(To, From, 10, true, 1000));
    other->deserializeAttributes(attributes.get());
    EXPECT_EQ(straightPositionAt(other.get(), 1250), core::vector3df(5, 10, 20));
    // 700 ms have passed. Had the loop stayed on, the node would be 200 ms into a second way
    // instead of at the end.
    EXPECT_EQ(straightPositionAt(other.get(), 1700), To);

    Ref<ISceneNodeAnimator> clone(fly->createClone());
    EXPECT_EQ(clone->getType(), ESNAT_FLY_STRAIGHT);
    // Half way at 1250 shows that the clone kept the start time as well as the way.
    EXPECT_EQ(straightPositionAt(clone.get(), 1250), core::vector3df(5, 10, 20));
}
