/*
 * Builds shadow volumes for a small tetrahedron under a shifted parent and checks their number,
 * vertices and drawing. Lights are given to the driver in world space, updateShadowVolumes turns
 * them into volumes in the parent's space, and render hands the stored volumes to the recording
 * driver. The calls must come in that order, as render draws what the last update left.
 */
#include <gtest/gtest.h>

#include "engine/scene/CShadowVolumeSceneNode.h"
#include "engine/scene/ILightSceneNode.h"
#include "engine/scene/SMesh.h"
#include "engine/video/SLight.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

// A closed tetrahedron, its faces wound outwards.
SMesh* tetrahedron()
{
    return test::meshOf(
        {vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0), vector3df(0, 0, 1)},
        {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
}

struct ShadowTest : test::NodeSceneTest
{
    ShadowTest()
    {
        Driver->Stencil = true;
        Parent = Scene->addEmptySceneNode();
        Parent->setPosition(vector3df(10, 0, 0));
        // The lights are placed in world space, so the parent's absolute position has to be
        // current before volumes are built from it.
        Parent->updateAbsolutePosition();
    }

    CShadowVolumeSceneNode* shadow(bool zfail = true)
    {
        auto* node = new CShadowVolumeSceneNode(Mesh.get(), Parent, Smgr, -1, zfail, 100.f);
        // The parent keeps the node alive after this, so the returned pointer is borrowed and must
        // not be dropped by the caller.
        node->drop();
        return node;
    }
    void light(const vector3df& position, f32 radius, bool casts = true)
    {
        video::SLight data;
        data.Position = position;
        data.Radius = radius;
        data.CastShadows = casts;
        Driver->addDynamicLight(data);
    }

    test::Ref<SMesh> Mesh{tetrahedron()};
    ISceneNode* Parent;
};

} // namespace

TEST_F(ShadowTest, OneVolumePerShadowCastingLightInRange)
{
    CShadowVolumeSceneNode* node = shadow();
    EXPECT_EQ(node->getAutomaticCulling(), EAC_OFF);
    light(vector3df(10, 20, 0), 10.f);        // exactly at twice its radius
    light(vector3df(10, 20.01f, 0), 10.f);    // just beyond
    light(vector3df(10, 0, 5), 100.f, false); // casts no shadow
    light(vector3df(15, 0, 0), 100.f);
    node->updateShadowVolumes();
    // From the parent at (10, 0, 0) the first light is 20 away, which is 2 * 10 and still in
    // range, and the last one is 5 away.
    ASSERT_EQ(node->getVolumeCount(), 2);

    // 12 indices give volumes of 60 vertices.
    const auto& above = node->getVolume(0);
    EXPECT_EQ(above.Size, 60);
    // Lit from above (0, 20, 0) in the parent's space: the two faces that face up-ish and
    // the slanted one contribute caps and sides while room is left.
    EXPECT_GT(above.Count, 0);
    // Count is in vertices, three to a triangle, and may stay below Size, the room set aside.
    EXPECT_EQ(above.Count % 3, 0);
    EXPECT_LE(above.Count, above.Size);

    // Earlier records must not mix with those of the direct render call below.
    Driver->forget();
    node->render(nullptr);
    ASSERT_EQ(Driver->Volumes.size(), 2u);
    EXPECT_TRUE(Driver->Volumes[0].ZFail);
    EXPECT_EQ(Driver->Volumes[0].World.getTranslation(), vector3df(10, 0, 0));
    // The driver gets Count vertices, not the whole Size.
    EXPECT_EQ(Driver->Volumes[0].Vertices.size(), static_cast<size_t>(above.Count));
}

TEST_F(ShadowTest, ZPassBuildsSidesOnlyFromEveryEdgeOfLitFaces)
{
    CShadowVolumeSceneNode* node = shadow(false);
    // Below the bottom face (z = 0 plane, normal -z) only that face is lit.
    light(vector3df(10.25f, 0.25f, -5), 100.f);
    node->updateShadowVolumes();
    ASSERT_EQ(node->getVolumeCount(), 1);
    const auto& volume = node->getVolume(0);
    // One lit face has three edges, and each edge gives a side of two triangles: 3 * 6 = 18. There
    // are no caps.
    ASSERT_EQ(volume.Count, 18);
    // The light is (0.25, 0.25, -5) in the parent's space. Times 100 that is (25, 25, -500), so
    // the corner (0, 0, 0) goes to (-25, -25, 500), away from the light.
    const vector3df extrusion = vector3df(0.25f, 0.25f, -5) * 100.f;
    // The first edge runs from index 0 to index 2 of the face. Its side starts with both ends,
    // followed by the first end moved.
    EXPECT_EQ(volume.Vertices[0], vector3df(0, 0, 0));
    EXPECT_EQ(volume.Vertices[1], vector3df(0, 1, 0));
    EXPECT_EQ(volume.Vertices[2], vector3df(0, 0, 0) - extrusion);
    EXPECT_EQ(volume.Vertices[4], vector3df(0, 1, 0) - extrusion);
}

TEST_F(ShadowTest, ALightAtTheOriginCollapsesTheSides)
{
    CShadowVolumeSceneNode* node = shadow();
    // The light sits on the parent's position, so in the parent's space it is (0, 0, 0) and the
    // extrusion is zero.
    light(vector3df(10, 0, 0), 10.f);
    node->updateShadowVolumes();
    ASSERT_EQ(node->getVolumeCount(), 1);
    const auto& volume = node->getVolume(0);
    ASSERT_GT(volume.Count, 0);
    // Every side triangle is (a, b, a) and (b, b, a).
    const s32 last = volume.Count - 6;
    // The last six vertices form one side. A moved corner equals its source here, so both
    // triangles have no area.
    EXPECT_EQ(volume.Vertices[static_cast<u32>(last) + 2], volume.Vertices[static_cast<u32>(last)]);
    EXPECT_EQ(volume.Vertices[static_cast<u32>(last) + 4],
              volume.Vertices[static_cast<u32>(last) + 3]);
}

TEST_F(ShadowTest, RegistersEveryFrameAndDrawsWhatTheLastUpdateBuilt)
{
    CShadowVolumeSceneNode* node = shadow();
    frame();
    bool registered = false;
    for (const auto& entry : Smgr->Registrations)
        registered |= entry.Node == node && entry.Pass == ESNRP_SHADOW;
    EXPECT_TRUE(registered);
    // No light was added and updateShadowVolumes was not called, so the registered node has
    // nothing to draw.
    EXPECT_TRUE(Driver->Volumes.empty());
    EXPECT_EQ(node->clone(), nullptr);
}

TEST_F(ShadowTest, WithoutParentOrWithBadIndicesNothingBreaks)
{
    light(vector3df(0, 0, -5), 100.f);
    test::Ref<CShadowVolumeSceneNode> orphan(
        new CShadowVolumeSceneNode(Mesh.get(), nullptr, Smgr, -1, true, 100.f));
    // Without a parent there is no space to bring the light into, so the update must leave no
    // volumes.
    orphan->updateShadowVolumes();
    orphan->render(nullptr);
    EXPECT_EQ(orphan->getVolumeCount(), 0);
    EXPECT_TRUE(Driver->Volumes.empty());

    // The second face points past the vertices.
    test::Ref<SMesh> broken(test::meshOf(
        {vector3df(0, 0, 0), vector3df(0, 1, 0), vector3df(1, 0, 0)}, {0, 1, 2, 0, 9, 2}));
    CShadowVolumeSceneNode* node = shadow(false);
    node->setShadowMesh(broken.get());
    // With the parent at the origin the light is at (0, 0, -5) in its space, on the lit side of
    // the first face.
    Parent->setPosition(vector3df(0, 0, 0));
    Parent->updateAbsolutePosition();
    node->updateShadowVolumes();
    ASSERT_EQ(node->getVolumeCount(), 1);
    // The face with index 9 is left out, and the good one still gives its three sides of six
    // vertices.
    EXPECT_EQ(node->getVolume(0).Count, 18);
}
