/*
 * Checks the cube scene node through a scene fixture: the mesh it builds from a size, how that
 * size passes through attributes, what it registers and draws in a frame, what a clone carries
 * over, and how long the mesh lives. Cubes made by the scene come back as plain pointers, so the
 * tests put only what they own themselves, the clone and the attribute set, into a Ref.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CCubeSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

namespace
{

typedef test::MeshSceneTest CubeNodeTest;

IMeshBuffer* bufferOf(IMeshSceneNode* node)
{
    return node->getMesh()->getMeshBuffer(0);
}

} // namespace

TEST_F(CubeNodeTest, CubeOfSizeTenSpansFiveEachWay)
{
    IMeshSceneNode* cube = Scene->addCubeSceneNode(10.f);
    const IMeshBuffer* buffer = bufferOf(cube);
    ASSERT_EQ(buffer->getVertexCount(), 12u);
    ASSERT_EQ(buffer->getIndexCount(), 36u);
    EXPECT_EQ(buffer->getPosition(5), core::vector3df(5, 5, 5));
    // Twelve vertices serve six faces, so corners are shared and the normal is a corner diagonal
    // that is not scaled to length 1.
    EXPECT_EQ(buffer->getNormal(0), core::vector3df(-1, -1, -1));
    EXPECT_EQ(buffer->getTCoords(6, 0), core::vector2d<f32>(1, 0));
    EXPECT_EQ(cube->getBoundingBox(), core::aabbox3df(-5, -5, -5, 5, 5, 5));
    EXPECT_EQ(cube->getType(), ESNT_CUBE);
    // An index past the single material still yields that same material.
    EXPECT_EQ(cube->getMaterial(3), cube->getMaterial(0));
    const u16 first[] = {0, 2, 1, 0, 3, 2};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(buffer->getIndices()[i], first[i]);
    EXPECT_EQ(buffer->getIndices()[35], 7);
}

TEST_F(CubeNodeTest, CubeSizeComesFromAttributesWithAFloor)
{
    IMeshSceneNode* cube = Scene->addCubeSceneNode(10.f);
    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    cube->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeAsFloat("Size"), 10.f);

    attributes->setAttribute("Size", 0.5f);
    cube->deserializeAttributes(attributes.get());
    // The counts stay at 12 and 36, so the resized geometry replaces the old one and is not
    // appended to it.
    EXPECT_EQ(bufferOf(cube)->getVertexCount(), 12u);
    EXPECT_EQ(bufferOf(cube)->getIndexCount(), 36u);
    EXPECT_EQ(cube->getBoundingBox(), core::aabbox3df(-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f));

    attributes->setAttribute("Size", 0.f);
    cube->deserializeAttributes(attributes.get());
    // A size of 0 is raised to 0.0001, which keeps the cube from collapsing to a point.
    EXPECT_EQ(static_cast<CCubeSceneNode*>(cube)->getSize(), 0.0001f);
}

TEST_F(CubeNodeTest, CubeRegistersItsMaterialAndDraws)
{
    IMeshSceneNode* cube = Scene->addCubeSceneNode(2.f, nullptr, -1, core::vector3df(1, 2, 3));
    // Culling is off so that registration does not hinge on what the camera sees.
    cube->setAutomaticCulling(EAC_OFF);
    cube->setRenderingLayer(4);
    frame();
    ASSERT_EQ(Smgr->Registrations.size(), 1u);
    EXPECT_EQ(Smgr->Registrations[0].Pass, ESNRP_AUTOMATIC);
    EXPECT_EQ(Smgr->Registrations[0].Material, cube->getMaterial(0));
    EXPECT_EQ(Smgr->Registrations[0].RenderData, nullptr);
    EXPECT_EQ(Smgr->Registrations[0].Layer, 4);
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].World.getTranslation(), core::vector3df(1, 2, 3));
}

TEST_F(CubeNodeTest, CubeCloneCarriesPlaceSizeAndMaterial)
{
    IMeshSceneNode* cube =
        Scene->addCubeSceneNode(3.f, nullptr, 7, core::vector3df(1, 2, 3), core::vector3df(0, 1, 0),
                                core::vector3df(2, 2, 2));
    cube->setName("lid");
    cube->getMaterial(0)->setFlag(video::EMF_WIREFRAME, true);
    // The clone has no parent to hold it, so the Ref owns it and releases it at the end.
    test::Ref<ISceneNode> copy(cube->clone());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_STREQ(copy->getName(), "lid");
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getScale(), core::vector3df(2, 2, 2));
    EXPECT_EQ(copy->getRotation().Y, cube->getRotation().Y);
    EXPECT_EQ(static_cast<CCubeSceneNode*>(copy.get())->getSize(), 3.f);
    EXPECT_TRUE(copy->getMaterial(0)->Flags & video::EMF_WIREFRAME);
}

TEST_F(CubeNodeTest, CubeMeshOutlivesTheNodeWhileHeld)
{
    IMeshSceneNode* cube = Scene->addCubeSceneNode(4.f);
    IMesh* mesh = cube->getMesh();
    // The mesh pointer is borrowed from the node. It needs its own reference before remove, which
    // can destroy the node and with it the node's hold on the mesh.
    mesh->grab();
    cube->remove();
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 12u);
    mesh->drop();
}
