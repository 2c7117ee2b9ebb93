/*
 * Tests the scene's default animator factory: how indices and type codes map to names, and how
 * creation by name ties the new animator to its target node. A created animator carries a
 * reference for the caller, and the target node holds another. Unknown requests give null and
 * leave the node untouched.
 */
#include <gtest/gtest.h>

#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ISceneNodeAnimatorFactory.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"

using namespace viz;
using namespace viz::scene;

using AnimatorFactoryTest = test::SceneTest;

TEST_F(AnimatorFactoryTest, TypesAndNames)
{
    ISceneNodeAnimatorFactory* factory = scene()->getDefaultSceneNodeAnimatorFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->getCreatableSceneNodeAnimatorTypeCount(), 9u);
    EXPECT_EQ(factory->getCreateableSceneNodeAnimatorType(8), ESNAT_CAMERA_MAYA);
    // Nine types take the indices 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(factory->getCreateableSceneNodeAnimatorType(9), ESNAT_UNKNOWN);
    EXPECT_STREQ(factory->getCreateableSceneNodeAnimatorTypeName(2u), "followSpline");
    EXPECT_EQ(factory->getCreateableSceneNodeAnimatorTypeName(9u), nullptr);
    EXPECT_STREQ(factory->getCreateableSceneNodeAnimatorTypeName(ESNAT_DELETION), "deletion");
    EXPECT_EQ(factory->getCreateableSceneNodeAnimatorTypeName(ESNAT_UNKNOWN), nullptr);
}

TEST_F(AnimatorFactoryTest, CreatedByNameAndBoundToTheTarget)
{
    ISceneNodeAnimatorFactory* factory = scene()->getDefaultSceneNodeAnimatorFactory();
    ISceneNode* node = scene()->addEmptySceneNode();
    // The name table is indexed by type code, so the loop sends each name in and expects its own
    // code back.
    for (u32 type = ESNAT_FLY_CIRCLE; type <= ESNAT_COLLISION_RESPONSE; ++type) {
        SCOPED_TRACE(SceneNodeAnimatorTypeNames[type]);
        test::Ref<ISceneNodeAnimator> animator(
            factory->createSceneNodeAnimator(SceneNodeAnimatorTypeNames[type], node));
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->getType(), static_cast<ESCENE_NODE_ANIMATOR_TYPE>(type));
        // One reference belongs to the Ref, the other to the node.
        EXPECT_EQ(animator->getReferenceCount(), 2);
        EXPECT_EQ(node->getAnimators().getLast(), animator.get());
    }
    const u32 bound = node->getAnimators().size();
    EXPECT_EQ(factory->createSceneNodeAnimator("FlyCircle", node), nullptr);
    EXPECT_EQ(factory->createSceneNodeAnimator(static_cast<const c8*>(nullptr), node), nullptr);
    EXPECT_EQ(factory->createSceneNodeAnimator(ESNAT_UNKNOWN, node), nullptr);
    EXPECT_EQ(node->getAnimators().size(), bound);

    test::Ref<ISceneNodeAnimator> loose(factory->createSceneNodeAnimator("rotation", nullptr));
    ASSERT_NE(loose, nullptr);
    // Without a target only the caller's reference exists.
    EXPECT_EQ(loose->getReferenceCount(), 1);
}
