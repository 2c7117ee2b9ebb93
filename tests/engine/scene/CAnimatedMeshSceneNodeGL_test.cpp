/*
 * Checks that an animated mesh node refuses a shadow volume when the OpenGL ES driver lacks the
 * stencil feature. The test builds a mesh of one frame with one triangle, adds its node to a scene
 * manager on the fixture's driver, and expects a null shadow and no child.
 */
#include <gtest/gtest.h>

#include "engine/scene/CSceneManager.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

using AnimatedMeshGL = test::GLDrawTest;

// The OpenGL ES driver reports no stencil buffer, so no node gets a shadow.
TEST_F(AnimatedMeshGL, TheGLESDriverGivesNoShadowNode)
{
    Ref<CSceneManager> manager(new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr));
    Ref<SMesh> frame(
        test::meshOf({vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0)}, {0, 1, 2}));
    Ref<SAnimatedMesh> mesh(new SAnimatedMesh(frame.get()));
    IAnimatedMeshSceneNode* node =
        static_cast<ISceneManager*>(manager.get())->addAnimatedMeshSceneNode(mesh.get());
    ASSERT_NE(node, nullptr);
    // Pins the condition that the refusal below rests on.
    EXPECT_FALSE(Driver->queryFeature(video::EVDF_STENCIL_BUFFER));
    EXPECT_EQ(node->addShadowVolumeSceneNode(nullptr, -1, true, 10000.0f), nullptr);
    EXPECT_TRUE(node->getChildren().empty());
}
