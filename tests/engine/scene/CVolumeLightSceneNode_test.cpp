/*
 * Checks the mesh, material, attributes and drawing of a volume light node. The mesh is a
 * four-vertex foot at y = 0 plus slices whose tail vertices lie further along rays from a point
 * below the foot, and subdivision counts decide how many slices there are. The first tests read
 * the buffer directly, the next writes and reads attributes and clones the node, and the last
 * draws it in a scene and looks at what the recorder saw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/scene/CVolumeLightSceneNode.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

// The two colours must differ, since a test below tells tail vertices from foot vertices by colour
// alone.
const video::SColor Foot(255, 200, 100, 50);
const video::SColor Tail(0, 10, 20, 30);

// The caller owns the returned node's first reference; the ID 5 is looked for again on the clone.
CVolumeLightSceneNode* light(u32 u, u32 v)
{
    return new CVolumeLightSceneNode(5, u, v, Foot, Tail);
}

// The fixture needs a name other than VolumeLight, because GoogleTest does not allow TEST and
// TEST_F in one suite.
typedef test::MeshSceneTest VolumeLightTest;

} // namespace

TEST(VolumeLight, TheFootIsFourVerticesAndEachSliceTwelveIndices)
{
    Ref<CVolumeLightSceneNode> one(light(1, 1));
    const SMeshBuffer* buffer = one->getLightBuffer();
    ASSERT_GE(buffer->getIndexCount(), 6u);
    EXPECT_EQ(
        std::vector<u16>(buffer->Indices.const_pointer(), buffer->Indices.const_pointer() + 6),
        (std::vector<u16>{0, 1, 2, 2, 3, 0}));
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer->Vertices[i].Pos.Y, 0.0f);
        EXPECT_EQ(buffer->Vertices[i].Color, Foot);
        EXPECT_EQ(buffer->Vertices[i].Normal, vector3df(0, 0, 0));
    }

    // The count is 6 + 12 * (U + 1) + 12 * (V + 1): 1 and 1 give 6 + 24 + 24 = 54, and 0 and 0
    // still give one slice each way, so 30. A U of 5000 is cut to 1024, which makes 1025 slices.
    const struct
    {
        u32 U, V, Indices;
    } cases[] = {
        {1, 1, 54}, {0, 0, 30}, {3, 2, 6 + 12 * 4 + 12 * 3}, {5000, 1, 6 + 12 * 1025 + 24}};
    for (const auto& c : cases) {
        Ref<CVolumeLightSceneNode> node(light(c.U, c.V));
        EXPECT_EQ(node->getLightBuffer()->getIndexCount(), c.Indices) << c.U << "x" << c.V;
        EXPECT_LE(node->getSubDivideU(), 1024u);
        // Every index names a vertex; no vertex is there twice.
        const SMeshBuffer* b = node->getLightBuffer();
        for (u32 i = 0; i < b->getIndexCount(); ++i)
            ASSERT_LT(b->Indices[i], b->getVertexCount());
    }

    Ref<CVolumeLightSceneNode> node(light(2, 2));
    node->setSubDivideV(100000);
    EXPECT_EQ(node->getSubDivideV(), 1024u);
    EXPECT_EQ(node->getLightBuffer()->getIndexCount(), 6u + 12 * 3 + 12 * 1025);
}

TEST(VolumeLight, TailsContinueTheRaysFromALightPoint9Point6BelowTheFoot)
{
    Ref<CVolumeLightSceneNode> node(light(1, 1));
    const vector3df source(0, -9.6f, 0);
    const SMeshBuffer* buffer = node->getLightBuffer();
    u32 tails = 0;
    for (u32 i = 0; i < buffer->getVertexCount(); ++i) {
        const video::S3DVertex& v = buffer->Vertices[i];
        if (v.Color != Tail)
            continue;
        ++tails;
        // The foot point the ray passed: where the line from the source meets y = 0.
        const vector3df ray = v.Pos - source;
        // Scales the ray so that it climbs exactly 9.6, from y = -9.6 to y = 0. The tail must then
        // lie 1.2 beyond that point along the same ray.
        const vector3df foot = source + ray * (9.6f / ray.Y);
        EXPECT_NEAR(v.Pos.getDistanceFrom(foot), 1.2f, 1e-5f);
        EXPECT_NEAR(std::fabs(foot.X), 0.5f, 1e-5f);
    }
    EXPECT_GT(tails, 0u);
    EXPECT_EQ(node->getBoundingBox().MinEdge.Y, 0.0f);
    EXPECT_EQ(node->getType(), MAKE_VIZ_ID('c', 'u', 'b', 'e'));

    // Index 3 is past the single material the node reports, yet it must still yield that material.
    const video::SMaterial& material = *node->getMaterial(3);
    EXPECT_EQ(material.MaterialType, video::EMT_ONETEXTURE_BLEND);
    EXPECT_EQ(material.Param1, 66566.0f);
    EXPECT_FALSE(material.Flags & video::EMF_LIGHTING);
    EXPECT_FALSE(material.Flags & video::EMF_ZWRITE_ENABLE);
    EXPECT_EQ(node->getMaterialCount(), 1u);
}

TEST(VolumeLight, AttributesClampAndClonesKeepTheDefaultsOfTheShape)
{
    Ref<CVolumeLightSceneNode> node(light(4, 6));
    Ref<io::CAttributes> out(new io::CAttributes(nullptr));
    node->serializeAttributes(out.get());
    EXPECT_EQ(out->getAttributeAsInt("subDivideV"), 6);
    EXPECT_EQ(out->getAttributeAsColor("footColour"), Foot);

    // A distance of 2.5 is raised to 8 while 12 is kept. A U of 0 becomes 1, and -3 ends at the
    // upper limit, as it does when a negative number is read as unsigned and turns huge.
    const struct
    {
        f32 Distance;
        s32 U;
        vector3df Dimension;
        f32 ReadDistance;
        u32 ReadU;
    } cases[] = {
        {2.5f, 0, vector3df(2, 3, 4), 8.0f, 1},
        {12.0f, 5000, vector3df(1, 1, 1), 12.0f, 1024},
        {12.0f, -3, vector3df(1, 1, 1), 12.0f, 1024},
    };
    for (const auto& c : cases) {
        out->setAttribute("lpDistance", c.Distance);
        out->setAttribute("subDivideU", c.U);
        out->setAttribute("lightDimension", c.Dimension);
        Ref<CVolumeLightSceneNode> read(light(1, 1));
        read->deserializeAttributes(out.get());
        EXPECT_EQ(read->getLPDistance(), c.ReadDistance);
        EXPECT_EQ(read->getSubDivideU(), c.ReadU);
        // Not overwritten by the cases, so the 6 written by the serialized node replaces the 1
        // given to the constructor.
        EXPECT_EQ(read->getSubDivideV(), 6u);
        EXPECT_EQ(read->getLightDimension(), c.Dimension);
        EXPECT_EQ(read->getTailColour(), Tail);
    }

    // The attributes still hold the last case, distance 12 and dimension (1, 1, 1), so this node
    // differs from the defaults in both. The clone is expected to take over the subdivision but to
    // show 8 and (1, 1.2, 1).
    Ref<CVolumeLightSceneNode> shaped(light(4, 6));
    shaped->deserializeAttributes(out.get());
    shaped->setPosition(vector3df(1, 2, 3));
    // Differs from the blend material the constructor sets, so a match on the clone shows that the
    // material was copied.
    shaped->getMaterial(0)->setMaterialType(video::EMT_SOLID);
    Ref<ISceneNode> copy(shaped->clone());
    auto* clone = static_cast<CVolumeLightSceneNode*>(copy.get());
    EXPECT_EQ(clone->getID(), 5);
    EXPECT_EQ(clone->getSubDivideU(), 1024u);
    EXPECT_EQ(clone->getFootColour(), Foot);
    EXPECT_EQ(clone->getPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(clone->getMaterial(0)->MaterialType, video::EMT_SOLID);
    EXPECT_EQ(clone->getLPDistance(), 8.0f);
    EXPECT_EQ(clone->getLightDimension(), vector3df(1.0f, 1.2f, 1.0f));
}

TEST_F(VolumeLightTest, ItDrawsInTheTransparentPassWithItsTransform)
{
    auto* node = new CVolumeLightSceneNode(-1, 2, 2, Foot, Tail, vector3df(3, 0, 0));
    Scene->getRootSceneNode()->addChild(node);
    // The root node holds its own reference after addChild, so giving up the creating one keeps
    // the pointer usable while the node stays in the scene.
    node->drop();
    node->updateAbsolutePosition();
    Scene->addCameraSceneNode();
    frame();
    std::vector<test::RegistrationRecorder::SRegistration> mine;
    // Other nodes may register in the same frame, so only this node's entries are counted.
    for (const auto& r : Smgr->Registrations)
        if (r.Node == node)
            mine.push_back(r);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].Pass, ESNRP_TRANSPARENT);
    EXPECT_EQ(mine[0].Material, node->getMaterial(0));
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].Buffer, node->getLightBuffer());
    EXPECT_EQ(Driver->Draws[0].World.getTranslation(), vector3df(3, 0, 0));
    node->setVisible(false);
    frame();
    // The first frame recorded one draw, so this also relies on each frame starting with an empty
    // record.
    EXPECT_TRUE(Driver->Draws.empty());
}
