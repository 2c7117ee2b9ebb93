/*
 * Tests a billboard, a quad whose four corners are worked out from the active camera's view
 * direction when the node renders. The fixture adds billboards and cameras and updates their
 * absolute transformations at once, since several tests call render directly instead of running a
 * frame. The render data decides how far render goes: null moves the corners only, 1 also draws
 * them. Further tests cover size, bounding box, colours, attributes and clones.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

const video::SColor Red(255, 255, 0, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor White(0xFFFFFFFF);

struct BillboardTest : test::NodeSceneTest
{
    CBillboardSceneNode* billboard(const vector3df& position, f32 width, f32 height)
    {
        auto* node = static_cast<CBillboardSceneNode*>(Scene->addBillboardSceneNode(
            nullptr, core::dimension2d<f32>(width, height), position, 7, Red, Blue));
        node->updateAbsolutePosition();
        return node;
    }
    ICameraSceneNode* camera(const vector3df& position, const vector3df& target)
    {
        ICameraSceneNode* cam = Scene->addCameraSceneNode(nullptr, position, target);
        cam->updateAbsolutePosition();
        return cam;
    }
    // The parameter is a reference to an array of four, so an array of another length does not
    // compile. For an upright quad the corners run lower, upper, upper, lower: 0 and 1 on one
    // side, 2 and 3 on the other.
    static void expectCorners(const CBillboardSceneNode* node, const vector3df (&corners)[4])
    {
        for (u32 i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(node->getVertices()[i].Pos.X, corners[i].X, 1e-5f);
            EXPECT_NEAR(node->getVertices()[i].Pos.Y, corners[i].Y, 1e-5f);
            EXPECT_NEAR(node->getVertices()[i].Pos.Z, corners[i].Z, 1e-5f);
        }
    }
};

} // namespace

TEST_F(BillboardTest, CornersFaceTheCamera)
{
    struct Case
    {
        const char* Name;
        vector3df CameraTarget;
        vector3df Corners[4];
    };
    // A billboard 4 wide and 2 high at (1, 2, 3), the camera at the origin with up +y.
    const Case cases[] = {
        {"looking along -z",
         vector3df(0, 0, -10),
         {vector3df(3, 1, 3), vector3df(3, 3, 3), vector3df(-1, 3, 3), vector3df(-1, 1, 3)}},
        // Along the up vector the horizontal is the up vector with x and y exchanged.
        {"looking up",
         vector3df(0, 10, 0),
         {vector3df(3, 2, 2), vector3df(3, 2, 4), vector3df(-1, 2, 4), vector3df(-1, 2, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case adds another camera, and the node must face the newest one.
        camera(vector3df(0, 0, 0), c.CameraTarget);
        CBillboardSceneNode* node = billboard(vector3df(1, 2, 3), 4, 2);
        node->render(nullptr);
        expectCorners(node, c.Corners);
        // The targets are 10 units from the origin, so dividing by 10 gives the unit view
        // direction; the normal points back against it.
        EXPECT_EQ(node->getVertices()[0].Normal, -(c.CameraTarget / 10.f));
    }
}

TEST_F(BillboardTest, DrawsTwoTrianglesUnderTheIdentity)
{
    camera(vector3df(0, 0, 10), vector3df(0, 0, 0));
    CBillboardSceneNode* node = billboard(vector3df(0, 0, 0), 2, 2);
    frame();
    const auto& entry = Smgr->Registrations.back();
    EXPECT_EQ(entry.Node, node);
    EXPECT_EQ(entry.Pass, ESNRP_AUTOMATIC);
    EXPECT_EQ(entry.Material, node->getMaterial(0));
    EXPECT_EQ(entry.RenderData, reinterpret_cast<void*>(1));
    ASSERT_EQ(Driver->Primitives.size(), 1u);
    const auto& list = Driver->Primitives[0];
    EXPECT_EQ(list.Type, EPT_TRIANGLES);
    EXPECT_EQ(list.PrimitiveCount, 2u);
    EXPECT_EQ(list.Indices, (std::vector<u16>{0, 1, 2, 0, 2, 3}));
    // The corners are already in world space, so a node transformation on top would move them
    // twice.
    EXPECT_TRUE(list.World.isIdentity());
    EXPECT_EQ(list.Vertices[1].TCoords, core::vector2df(1, 0));
    EXPECT_EQ(list.Vertices[3].TCoords, core::vector2df(0, 1));
}

TEST_F(BillboardTest, WithoutCameraOrRenderDataNothingIsDrawn)
{
    CBillboardSceneNode* node = billboard(vector3df(5, 5, 5), 2, 2);
    // Without a camera render leaves the corners alone, even with data that asks for drawing.
    node->render(reinterpret_cast<void*>(1));
    EXPECT_EQ(node->getVertices()[0].Pos, vector3df(0, 0, 0));
    EXPECT_TRUE(Driver->Primitives.empty());

    camera(vector3df(5, 5, 15), vector3df(5, 5, 5));
    node->render(nullptr);
    EXPECT_NE(node->getVertices()[0].Pos, vector3df(0, 0, 0));
    EXPECT_TRUE(Driver->Primitives.empty());
}

TEST_F(BillboardTest, RotationAboutTheViewTurnsTheWidthUpright)
{
    camera(vector3df(0, 0, 0), vector3df(0, 0, -10));
    CBillboardSceneNode* node = billboard(vector3df(0, 0, -5), 4, 2);
    node->setRotation(core::quaternion(vector3df(0, 0, core::PI / 2)));
    node->updateAbsolutePosition();
    node->render(nullptr);
    const vector3df offset = node->getVertices()[0].Pos - vector3df(0, 0, -5);
    // After a quarter turn half the width, 2, lies along y and half the height, 1, along x. The
    // absolute values leave the sense of the turn open.
    EXPECT_NEAR(fabsf(offset.X), 1.f, 1e-5f);
    EXPECT_NEAR(fabsf(offset.Y), 2.f, 1e-5f);
    EXPECT_NEAR(offset.Z, 0.f, 1e-5f);
}

TEST_F(BillboardTest, ZeroSidesAreOneButTheBoxFollowsTheGivenSize)
{
    CBillboardSceneNode* node = billboard(vector3df(0, 0, 0), 4, 2);
    EXPECT_EQ(node->getBoundingBox().MaxEdge, vector3df(1, 1, 1));
    node->setSize(core::dimension2d<f32>(0, 5));
    EXPECT_EQ(node->getSize(), core::dimension2d<f32>(1, 5));
    // Half the box's edge is (width + height) / 6 of the sizes as given: (4 + 2) / 6 = 1 before
    // and (0 + 5) / 6 here, although the stored width has become 1.
    EXPECT_NEAR(node->getBoundingBox().MaxEdge.X, 5.f / 6.f, 1e-6f);
    EXPECT_NEAR(node->getBoundingBox().MinEdge.Y, -5.f / 6.f, 1e-6f);
}

TEST_F(BillboardTest, ColoursAttributesAndClones)
{
    CBillboardSceneNode* node = billboard(vector3df(1, 2, 3), 4, 2);
    video::SColor top, bottom;
    node->getColor(top, bottom);
    EXPECT_EQ(top, Red);
    EXPECT_EQ(bottom, Blue);

    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    node->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeAsFloat("Width"), 4.f);
    EXPECT_EQ(attributes->getAttributeAsColor("Shade_Top"), Red);

    // Reading sets the corners the two colours are read from, and only those.
    node->setColor(White);
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(node->getVertices()[1].Color, Red);
    EXPECT_EQ(node->getVertices()[0].Color, Blue);
    EXPECT_EQ(node->getVertices()[2].Color, White);
    EXPECT_EQ(node->getVertices()[3].Color, White);
    EXPECT_EQ(node->getSize(), core::dimension2d<f32>(4, 2));

    node->getMaterial(0)->MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    test::Ref<CBillboardSceneNode> copy(static_cast<CBillboardSceneNode*>(node->clone()));
    EXPECT_EQ(copy->getSize(), node->getSize());
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_EQ(copy->getPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(copy->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
    copy->getColor(top, bottom);
    // The clone starts with white corners: the colours are not copied, as the node's own corners 1
    // and 0 hold Red and Blue here.
    EXPECT_EQ(top, White);
    EXPECT_EQ(bottom, White);
    EXPECT_EQ(copy->getParent(), nullptr);
}
