/*
 * Checks an animator that places a node on a circle around a centre, at an angle given by the time
 * since its start. The position is the centre plus the radius times a mix of two axes derived from
 * the direction, beginning on the first of them. It depends on the time alone, so each check can
 * use a new node and any time.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CSceneNodeAnimatorFlyCircle.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;

namespace
{

// Animates a fresh node once and returns its position, so nothing carries over from an earlier
// check.
core::vector3df positionAt(ISceneNodeAnimator* animator, u32 now)
{
    Ref<TestSceneNode> node(new TestSceneNode());
    animator->animateNode(node.get(), now);
    return node->getPosition();
}

} // namespace

TEST(FlyCircleAnimator, TheNodeCirclesTheAxisFromTheFirstAxis)
{
    Ref<CSceneNodeAnimatorFlyCircle> circle(new CSceneNodeAnimatorFlyCircle(
        1000, core::vector3df(0, 0, 0), 10.0f, 0.001f, core::vector3df(0, 1, 0)));
    EXPECT_EQ(circle->getType(), ESNAT_FLY_CIRCLE);
    // For the direction Y the first axis is (-1, 0, 0), so no elapsed time means 10 units along
    // -X.
    EXPECT_EQ(positionAt(circle.get(), 1000), core::vector3df(-10, 0, 0));
    // A quarter turn at 0.001 rad/ms.
    EXPECT_TRUE(positionAt(circle.get(), 2571).equals(core::vector3df(0, 0, -10), 0.01f));

    // An unnormalised axis and a centre elsewhere.
    Ref<CSceneNodeAnimatorFlyCircle> shifted(new CSceneNodeAnimatorFlyCircle(
        0, core::vector3df(5, 5, 5), 2.0f, 0.001f, core::vector3df(0, 0, 3)));
    // Direction (0, 0, 1): second axis (−1, 0, 0), first axis (0, −1, 0).
    EXPECT_EQ(positionAt(shifted.get(), 0), core::vector3df(5, 3, 5));
    // 1571 ms at 0.001 is about half of pi, so the node is on the second axis: 5 - 2 = 3 in X. The
    // direction's length of 3 does not widen the circle.
    EXPECT_TRUE(positionAt(shifted.get(), 1571).equals(core::vector3df(3, 5, 5), 0.01f));
}

TEST(FlyCircleAnimator, AZeroAxisKeepsTheNodeAtTheCentreUntilReadFromAttributes)
{
    Ref<CSceneNodeAnimatorFlyCircle> circle(new CSceneNodeAnimatorFlyCircle(
        0, core::vector3df(1, 2, 3), 10.0f, 0.001f, core::vector3df(0, 0, 0)));
    // Both axes derived from a zero direction are zero, so the radius has no effect at any time.
    EXPECT_EQ(positionAt(circle.get(), 777), core::vector3df(1, 2, 3));

    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    circle->serializeAttributes(attributes.get());
    ASSERT_EQ(attributes->getAttributeCount(), 4u);
    EXPECT_STREQ(attributes->getAttributeName(0), "Center");
    EXPECT_STREQ(attributes->getAttributeName(1), "Radius");
    EXPECT_STREQ(attributes->getAttributeName(2), "Speed");
    EXPECT_STREQ(attributes->getAttributeName(3), "Direction");

    // Reading turns the zero axis into Y and the start time into 0.
    circle->deserializeAttributes(attributes.get());
    // With the direction Y and no time elapsed, X is 1 - 10 = -9.
    EXPECT_EQ(positionAt(circle.get(), 0), core::vector3df(-9, 2, 3));

    Ref<ISceneNodeAnimator> clone(circle->createClone());
    EXPECT_EQ(clone->getType(), ESNAT_FLY_CIRCLE);
    EXPECT_EQ(positionAt(clone.get(), 0), core::vector3df(-9, 2, 3));
    // A null node has to be accepted without a crash.
    clone->animateNode(nullptr, 0);
}
