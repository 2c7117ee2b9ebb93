/*
 * Checks that a sphere node registers, draws and rebuilds its mesh from attributes. Drawing
 * depends on the render data handed over at registration, and a rebuild depends on whether a read
 * value differs from the current one.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CSphereSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

typedef test::MeshSceneTest SphereNodeTest;

TEST_F(SphereNodeTest, SphereRegistersWithRenderDataAndDrawsOnlyThen)
{
    IMeshSceneNode* sphere = Scene->addSphereSceneNode(2.f, 8);
    // Culling could otherwise keep the sphere out of the frame, and nothing would be registered.
    sphere->setAutomaticCulling(EAC_OFF);
    EXPECT_EQ(sphere->getType(), ESNT_SPHERE);
    EXPECT_EQ(sphere->getMaterial(1), nullptr);
    EXPECT_EQ(sphere->getBoundingBox(), core::aabbox3df(-2, -2, -2, 2, 2, 2));
    frame();
    ASSERT_EQ(Smgr->Registrations.size(), 1u);
    EXPECT_EQ(Smgr->Registrations[0].RenderData, reinterpret_cast<void*>(1));
    EXPECT_EQ(Smgr->Registrations[0].Material, sphere->getMaterial(0));
    EXPECT_EQ(Driver->Draws.size(), 1u);

    Driver->Log.clear();
    // A direct call carries no render data, so the world matrix is set but no mesh is drawn.
    sphere->render(nullptr);
    EXPECT_EQ(Driver->Log, std::vector<std::string>{"world"});
    EXPECT_EQ(sphere->clone(), nullptr);
}

TEST_F(SphereNodeTest, SphereRebuildsOnlyWhenItsAttributesChange)
{
    IMeshSceneNode* sphere = Scene->addSphereSceneNode(2.f, 8);
    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    sphere->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeAsInt("PolyCountX"), 8);
    attributes->setAttribute("PolyCountX", 0);
    attributes->setAttribute("PolyCountY", 0);
    // With X and Y at 0 this one count is used for both, giving 13 * 12 + 2 = 158 vertices.
    attributes->addInt("PolyCount", 12);
    sphere->deserializeAttributes(attributes.get());
    IMesh* mesh = sphere->getMesh();
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 13u * 12u + 2u);

    sphere->deserializeAttributes(attributes.get());
    // Equal values keep the mesh. From here on the pointer is compared by address and not read
    // through, as a rebuild replaces the mesh.
    EXPECT_EQ(sphere->getMesh(), mesh);

    attributes->setAttribute("Radius", 0.f);
    sphere->deserializeAttributes(attributes.get());
    EXPECT_NE(sphere->getMesh(), mesh);
    // A radius of 0 is raised to 0.0001, so the sphere keeps some extent.
    EXPECT_NEAR(sphere->getBoundingBox().MaxEdge.Y, 0.0001f, 1e-9f);
}
