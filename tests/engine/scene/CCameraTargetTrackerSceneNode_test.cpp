/*
 * Checks that a camera bound to a target node aims at it while rendering and derives its own
 * rotation from the offset between the two, and that it acts as an ordinary camera when no node is
 * given. The tests call render() directly, so no scene pass updates positions for them.
 */
#include <gtest/gtest.h>

#include "engine/scene/CCameraTargetTrackerSceneNode.h"
#include "tests/support/SceneTest.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

typedef test::SceneTest TrackerTest;

} // namespace

TEST_F(TrackerTest, ItAimsAtItsNodeWhenDrawnAndTurnsByTheRawOffset)
{
    ISceneNode* target = scene()->addEmptySceneNode();
    target->setPosition(vector3df(0.4f, -0.2f, 1.0f));
    // Brought up to date by hand, because no frame runs here that would do it.
    target->updateAbsolutePosition();
    ICameraSceneNode* tracker =
        scene()->addCameraSceneNodeTargetTraker(nullptr, vector3df(0, 0, 0.2f), target);
    EXPECT_EQ(tracker->getType(), MAKE_VIZ_ID('c', 'a', 'm', 'T'));
    EXPECT_EQ(tracker->getTargetNode(), target);
    EXPECT_EQ(static_cast<const ICameraSceneNode*>(tracker)->getTargetNode(), target);

    // The aim is taken during this call: target and rotation are read straight after it.
    tracker->render(nullptr);
    EXPECT_EQ(tracker->getTarget(), vector3df(0.4f, -0.2f, 1.0f));
    // The offset (0.4, -0.2, 0.8) is taken for Euler angles in radians as it is.
    const core::quaternion expected(0.4f, -0.2f, 0.8f);
    const core::quaternion& turned = tracker->getRotation();
    EXPECT_NEAR(turned.X, expected.X, 1e-6f);
    EXPECT_NEAR(turned.Y, expected.Y, 1e-6f);
    EXPECT_NEAR(turned.Z, expected.Z, 1e-6f);
    EXPECT_NEAR(turned.W, expected.W, 1e-6f);
    // Set directly: no change flag asks for a new relative matrix.
    EXPECT_EQ(tracker->getFlags() & ISceneNode::ESNF_ROTATION_CHANGED, 0u);
}

TEST_F(TrackerTest, WithoutANodeItDrawsAsAPlainCamera)
{
    ICameraSceneNode* tracker =
        scene()->addCameraSceneNodeTargetTraker(nullptr, vector3df(1, 2, 3), nullptr);
    EXPECT_EQ(tracker->getTargetNode(), nullptr);
    Driver->Log.clear();
    tracker->render(nullptr);
    // The default target stays in place and W = 1 means no rotation, yet the log shows that the
    // camera still reached the driver.
    EXPECT_EQ(tracker->getTarget(), vector3df(0, 0, 100));
    EXPECT_EQ(tracker->getRotation().W, 1.0f);
    EXPECT_FALSE(Driver->Log.empty());
}
