/*
 * Tests a node that stores a transformation matrix beside its position, rotation and scale.
 * Setting a whole matrix splits it into those parts, whereas writing into the matrix through its
 * getter leaves them alone.
 */
#include <gtest/gtest.h>

#include "engine/scene/CDummyTransformationSceneNode.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;

namespace
{

struct MatrixCase
{
    const char* Name;
    // The translation sits in elements 12 to 14, so 10, 20, 30 there must come back as the
    // position.
    f32 M[16];
    core::vector3df Position;
    // Components run x, y, z, w: (0, 0, 0, 1) is no turn and (0, 1, 0, 0) a half turn about y.
    core::quaternion Rotation;
    core::vector3df Scale;
};

} // namespace

TEST(DummyTransformationSceneNode, AMatrixIsTakenApartIntoThePartsOfTheNode)
{
    const MatrixCase cases[] = {
        {"translation",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1},
         core::vector3df(10, 20, 30),
         core::quaternion(0, 0, 0, 1),
         core::vector3df(1, 1, 1)},
        {"uniform scale",
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1},
         core::vector3df(0, 0, 0),
         core::quaternion(0, 0, 0, 1),
         core::vector3df(2, 2, 2)},
        {"half turn about y",
         {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1},
         core::vector3df(0, 0, 0),
         core::quaternion(0, 1, 0, 0),
         core::vector3df(1, 1, 1)},
    };
    for (const MatrixCase& c : cases) {
        Ref<CDummyTransformationSceneNode> node(new CDummyTransformationSceneNode(1));
        core::matrix4 m;
        m.setM(c.M);
        node->setRelativeTransformationMatrix(m);
        EXPECT_EQ(node->getPosition(), c.Position) << c.Name;
        EXPECT_EQ(node->getRotation(), c.Rotation) << c.Name;
        EXPECT_EQ(node->getScale(), c.Scale) << c.Name;
        EXPECT_EQ(node->getRelativeTransformationMatrix(), m) << c.Name;
    }
}

TEST(DummyTransformationSceneNode, WritingThroughTheMatrixDoesNotMoveTheNode)
{
    Ref<CDummyTransformationSceneNode> node(new CDummyTransformationSceneNode(1));
    EXPECT_EQ(node->getAutomaticCulling(), EAC_OFF);
    EXPECT_EQ(node->getType(), ESNT_DUMMY_TRANSFORMATION);
    // The getter gives access to the stored matrix itself, so this write skips the split that the
    // setter makes, and the absolute position stays at 0 even after the update.
    node->getRelativeTransformationMatrix()[12] = 50;
    node->updateAbsolutePosition();
    EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(0, 0, 0));

    Ref<ISceneNode> copy(node->clone());
    // The clone takes over the matrix as it stands, including the 50 that never reached the
    // position.
    EXPECT_EQ(static_cast<CDummyTransformationSceneNode*>(copy.get())
                  ->getRelativeTransformationMatrix()[12],
              50.0f);
    EXPECT_EQ(copy->getParent(), nullptr);
}
