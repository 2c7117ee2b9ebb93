/*
 * Checks the vertices, indices and drawing of a sky dome made from two resolutions and the shares
 * of texture and sphere to cover. The constructor builds the geometry, so most tests need no scene
 * and read the mesh buffer directly. The last one renders a frame with a perspective camera and
 * another after switching it to an orthogonal projection.
 */
#include <gtest/gtest.h>

#include "engine/scene/CSkyDomeSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

using Dome = test::Ref<CSkyDomeSceneNode>;

void expectVectorNear(const vector3df& a, const vector3df& b)
{
    // Positions reach about 1000 units, where float rounding needs some tolerance.
    EXPECT_NEAR(a.X, b.X, 1e-3f);
    EXPECT_NEAR(a.Y, b.Y, 1e-3f);
    EXPECT_NEAR(a.Z, b.Z, 1e-3f);
}

std::vector<u16> indices(const CSkyDomeSceneNode& dome)
{
    const SMeshBuffer* buffer = dome.getMeshBuffer();
    return std::vector<u16>(buffer->Indices.const_pointer(),
                            buffer->Indices.const_pointer() + buffer->Indices.size());
}

} // namespace

TEST(SkyDome, WholeSphereVerticesAndIndices)
{
    Dome dome(new CSkyDomeSceneNode(nullptr, 4, 2, 1.0, 2.0, -1));
    const SMeshBuffer* buffer = dome->getMeshBuffer();
    // Vertices are stored column by column from the top down: (4 + 1) * (2 + 1) = 15. The last
    // column repeats the first position, so that the texture can close at the seam.
    ASSERT_EQ(buffer->getVertexCount(), 15u);
    // The radius is 1000 and the centre lies 50 above the origin, hence 1050 at the top and -950
    // at the bottom.
    expectVectorNear(buffer->Vertices[0].Pos, vector3df(0, 1050, 0));
    expectVectorNear(buffer->Vertices[1].Pos, vector3df(0, 50, 1000));
    expectVectorNear(buffer->Vertices[2].Pos, vector3df(0, -950, 0));
    expectVectorNear(buffer->Vertices[4].Pos, vector3df(1000, 50, 0));
    EXPECT_EQ(buffer->Vertices[4].TCoords, core::vector2df(0.25f, 0.5f));
    const std::vector<u16> all = indices(*dome);
    // Four columns of three triangles: one at the top, where the column's upper corners coincide,
    // and two in the row below.
    ASSERT_EQ(all.size(), 36u);
    EXPECT_EQ(std::vector<u16>(all.begin(), all.begin() + 9),
              (std::vector<u16>{4, 1, 0, 5, 2, 1, 4, 5, 1}));
    EXPECT_EQ(dome->getBoundingBox().MaxEdge, vector3df(0, 0, 0));
    EXPECT_EQ(dome->getType(), ESNT_SKY_BOX);
}

TEST(SkyDome, HalfSphereEndsOnTheHorizon)
{
    Dome dome(new CSkyDomeSceneNode(nullptr, 3, 1, 0.5, 1.0, -1));
    const SMeshBuffer* buffer = dome->getMeshBuffer();
    ASSERT_EQ(buffer->getVertexCount(), 8u);
    // Vertex k * 2 + 1 is the lower one of column k. A sphere share of 1.0 stops at the centre's
    // height of 50, where the texture share of 0.5 is used up.
    for (u32 k = 0; k <= 3; ++k) {
        EXPECT_NEAR(buffer->Vertices[k * 2 + 1].Pos.Y, 50.f, 1e-3f);
        EXPECT_EQ(buffer->Vertices[k * 2 + 1].TCoords.Y, 0.5f);
    }
    // With a single row there is one triangle per column.
    EXPECT_EQ(indices(*dome), (std::vector<u16>{3, 1, 0, 5, 3, 2, 7, 5, 4}));
}

TEST(SkyDome, SpherePercentagesBeyondTwoAndNegativeGiveTheWholeSphere)
{
    Dome whole(new CSkyDomeSceneNode(nullptr, 5, 3, 0.9, 2.0, -1));
    // Both values must act like 2.0, the whole sphere.
    for (f64 percentage : {3.0, -3.0}) {
        Dome other(new CSkyDomeSceneNode(nullptr, 5, 3, 0.9, percentage, -1));
        for (u32 i = 0; i < whole->getMeshBuffer()->getVertexCount(); ++i)
            expectVectorNear(other->getMeshBuffer()->Vertices[i].Pos,
                             whole->getMeshBuffer()->Vertices[i].Pos);
    }
}

TEST(SkyDome, ZeroResolutionsAreRaisedToOne)
{
    Dome dome(new CSkyDomeSceneNode(nullptr, 0, 0, 1.0, 2.0, -1));
    // One column and one row give 2 * 2 vertices and a single triangle.
    EXPECT_EQ(dome->getMeshBuffer()->getVertexCount(), 4u);
    EXPECT_EQ(indices(*dome).size(), 3u);
}

using SkyDomeDrawing = test::NodeSceneTest;

TEST_F(SkyDomeDrawing, DrawnAroundThePerspectiveCameraOnly)
{
    ICameraSceneNode* camera = Scene->addCameraSceneNode(nullptr, vector3df(3, 4, 5));
    ISceneNode* dome = Scene->addSkyDomeSceneNode(nullptr, 8, 4, 0.9, 2.0);
    // The dome ignores its own position and is expected at the camera's.
    dome->setPosition(vector3df(-50, 0, 0));
    frame();
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].World.getTranslation(), vector3df(3, 4, 5));
    EXPECT_EQ(Smgr->Registrations.back().Pass, ESNRP_SKY_BOX);

    core::matrix4 projection;
    projection.buildProjectionMatrixOrthoLH(100, 100, 1, 1000);
    camera->setProjectionMatrix(projection, true);
    frame();
    EXPECT_TRUE(Driver->Draws.empty());
}
