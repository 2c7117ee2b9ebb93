/*
 * Runs a rotation animator on a bare test node at hand-picked times and reads back the node's
 * quaternion. The node gathers the turns, so each expected value builds on the calls before it.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CSceneNodeAnimatorRotation.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;

TEST(RotationAnimator, AddsItsQuaternionPerTenMillisecondsOnceATime)
{
    Ref<CSceneNodeAnimatorRotation> rotation(
        new CSceneNodeAnimatorRotation(1000, core::quaternion(0.1f, 0.0f, 0.2f, 0.0f)));
    EXPECT_EQ(rotation->getType(), ESNAT_ROTATION);
    Ref<TestSceneNode> node(new TestSceneNode());

    rotation->animateNode(node.get(), 1020);
    core::quaternion r = node->getRotation();
    // 20 ms are two steps of 10 ms, so X is 2 * 0.1. The quaternion is added part by part without
    // normalising, which is why W stays 1.
    EXPECT_FLOAT_EQ(r.X, 0.2f);
    EXPECT_FLOAT_EQ(r.Z, 0.4f);
    EXPECT_FLOAT_EQ(r.W, 1.0f);

    // The same time again changes nothing; the next step counts from 1020.
    rotation->animateNode(node.get(), 1020);
    EXPECT_FLOAT_EQ(node->getRotation().X, 0.2f);
    rotation->animateNode(node.get(), 1025);
    EXPECT_FLOAT_EQ(node->getRotation().X, 0.25f);
    // A null node must be accepted without a crash.
    rotation->animateNode(nullptr, 2000);
}

TEST(RotationAnimator, AttributesAndClonesCarryTheRotation)
{
    Ref<CSceneNodeAnimatorRotation> rotation(
        new CSceneNodeAnimatorRotation(0, core::quaternion(0.1f, 0.0f, 0.0f, 0.0f)));
    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    rotation->serializeAttributes(attributes.get());
    ASSERT_EQ(attributes->getAttributeCount(), 1u);
    EXPECT_FLOAT_EQ(attributes->getAttributeAsQuaternion("Rotation").X, 0.1f);

    attributes->setAttribute("Rotation", core::quaternion(0.0f, 0.5f, 0.0f, 0.0f));
    rotation->deserializeAttributes(attributes.get());
    // The clone has to take over both the start time 0 and the rotation just read: 10 ms then add
    // one full step of 0.5.
    Ref<ISceneNodeAnimator> clone(rotation->createClone());
    Ref<TestSceneNode> node(new TestSceneNode());
    clone->animateNode(node.get(), 10);
    EXPECT_FLOAT_EQ(node->getRotation().Y, 0.5f);
}
