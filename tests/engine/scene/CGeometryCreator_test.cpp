/*
 * Tests the generator of ready-made meshes: hill planes, cylinders, cones, arrows, spheres and
 * terrain. The shapes are kept small so that counts, positions and index order can be worked out
 * by hand. Terrain also reads two images and hands a texture per block to a video driver, whose
 * part a recording driver plays here. The texture names contain the time, so that test installs a
 * constant clock first and takes it away at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/CImage.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/SMaterial.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Ref.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::scene;
using core::vector2d;
using core::vector3d;
using Mesh = test::Ref<IMesh>;
using test::expectNear;
using test::indicesOf;

namespace
{

const video::SColor GeometryRed(255, 255, 0, 0);
const video::SColor GeometryBlue(255, 0, 0, 255);

// The cast is valid only for buffers in the plain vertex layout. Neither index is checked, so both
// must lie within the mesh.
const video::S3DVertex& vertexOf(const IMesh* mesh, u32 i, u32 b = 0)
{
    return static_cast<const video::S3DVertex*>(mesh->getMeshBuffer(b)->getVertices())[i];
}

// Holds the tile at 10 by 10 with no material, so a test varies just tile counts, height and hill
// counts.
Mesh hillPlane(core::dimension2d<u32> tiles, f32 height = 0.f,
               core::dimension2d<f32> hills = core::dimension2d<f32>(1, 1))
{
    return Mesh(CGeometryCreator::createHillPlaneMesh(core::dimension2d<f32>(10, 10), tiles,
                                                      nullptr, height, hills,
                                                      core::dimension2d<f32>(1, 1)));
}

// A driver that keeps a test texture for every image it is given, or none.
struct TextureDriver : video::CNullDriver
{
    TextureDriver() : CNullDriver(nullptr, core::dimension2d<s32>(320, 480)) {}
    // Drops the references that addTexture created, so the textures last at least as long as the
    // driver.
    ~TextureDriver() override
    {
        for (video::ITexture* t : Textures)
            t->drop();
    }
    using CNullDriver::addTexture;
    video::ITexture* addTexture(const c8* name, video::IImage* image) override
    {
        // Recorded before the refusal, so failed requests are listed too.
        Names.push_back(name);
        if (Refuse)
            return nullptr;
        Textures.push_back(new test::TestTexture(name, video::ECF_A8R8G8B8, image->getDimension()));
        return Textures.back();
    }
    std::vector<std::string> Names;
    std::vector<video::ITexture*> Textures;
    // Makes addTexture fail, to show how mesh creation copes without a texture.
    bool Refuse = false;
};

// Opaque black by default, which in a height map stands for height 0.
test::Ref<video::CImage> image(s32 w, s32 h, u32 color = 0xFF000000)
{
    test::Ref<video::CImage> made(
        new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(w, h)));
    made->fill(video::SColor(color));
    return made;
}

// Makes the time in terrain texture names predictable: 42000 appears there as 42.
u32 fixedClock()
{
    return 42000;
}

} // namespace

TEST(CGeometryCreator, HillPlaneOfTwoByOneTiles)
{
    Mesh mesh = hillPlane(core::dimension2d<u32>(2, 1));
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    const IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    // There is one more vertex than tiles each way: (2 + 1) * (1 + 1) = 6, stored column by column
    // along x with z running inside.
    ASSERT_EQ(buffer->getVertexCount(), 6u);
    const vector3d<f32> positions[] = {{-10, 0, -5}, {-10, 0, 5}, {0, 0, -5},
                                       {0, 0, 5},    {10, 0, -5}, {10, 0, 5}};
    const vector2d<f32> tcoords[] = {{0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}, {1, 1}, {1, 0}};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(vertexOf(mesh.get(), i).Pos, positions[i]) << i;
        EXPECT_EQ(vertexOf(mesh.get(), i).TCoords, tcoords[i]) << i;
        EXPECT_EQ(vertexOf(mesh.get(), i).Normal, vector3d<f32>(0, -1, 0)) << i;
    }
    // Two triangles per tile; the second tile repeats the first with 2 added, the number of
    // vertices in a column.
    EXPECT_EQ(indicesOf(buffer), (std::vector<u16>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3d<f32>(-10, 0, -5, 10, 0, 5));
}

TEST(CGeometryCreator, HillPlaneClampsTinyHillCountsAndCopiesTheMaterial)
{
    // A hill count of 0.005 must act like 1. The height of 3 matters: on a flat plane the hill
    // count would not show in the positions, and the comparison would pass regardless.
    Mesh clamped = hillPlane(core::dimension2d<u32>(4, 4), 3.f, core::dimension2d<f32>(0.005f, 2));
    Mesh reference = hillPlane(core::dimension2d<u32>(4, 4), 3.f, core::dimension2d<f32>(1, 2));
    for (u32 i = 0; i < 25; ++i)
        EXPECT_EQ(vertexOf(clamped.get(), i).Pos, vertexOf(reference.get(), i).Pos) << i;

    video::SMaterial material;
    material.setFlag(video::EMF_WIREFRAME, true);
    Mesh withMaterial(CGeometryCreator::createHillPlaneMesh(
        core::dimension2d<f32>(1, 1), core::dimension2d<u32>(1, 1), &material, 0.f,
        core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1)));
    EXPECT_TRUE(withMaterial->getMeshBuffer(0)->getMaterial() == material);
}

TEST(CGeometryCreator, HillPlaneWithoutTilesOneWayIsALineOfVertices)
{
    Mesh mesh = hillPlane(core::dimension2d<u32>(0, 3));
    // (0 + 1) * (3 + 1) gives 4 vertices, but 0 * 3 tiles leave no triangles.
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), 4u);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getIndexCount(), 0u);
}

TEST(CGeometryCreator, CylinderOfFourSegments)
{
    Mesh open(CGeometryCreator::createCylinderMesh(1, 2, 4, GeometryRed, false));
    const IMeshBuffer* buffer = open->getMeshBuffer(0);
    // Four segments give 8 steps round the rim, each with a bottom and a top vertex, plus the
    // bottom centre: 16 + 1 = 17. The indices cover 8 side quads and 8 bottom triangles: 48 + 24 =
    // 72.
    ASSERT_EQ(buffer->getVertexCount(), 17u);
    ASSERT_EQ(buffer->getIndexCount(), 72u);
    const std::vector<u16> indices = indicesOf(buffer);
    EXPECT_EQ(std::vector<u16>(indices.begin(), indices.begin() + 6),
              (std::vector<u16>{2, 0, 1, 2, 1, 3}));
    EXPECT_EQ(std::vector<u16>(indices.end() - 3, indices.end()), (std::vector<u16>{16, 14, 0}));
    expectNear(vertexOf(open.get(), 1).Pos, vector3d<f32>(1, 2, 0));
    // The normal is the position scaled to length 1: (1, 2, 0) divided by the root of 5.
    expectNear(vertexOf(open.get(), 1).Normal, vector3d<f32>(0.44721f, 0.89443f, 0));
    EXPECT_EQ(vertexOf(open.get(), 16).Pos, vector3d<f32>(0, 0, 0));
    EXPECT_EQ(vertexOf(open.get(), 16).TCoords, vector2d<f32>(1, 1));
    EXPECT_EQ(vertexOf(open.get(), 5).Color, GeometryRed);

    Mesh closed(CGeometryCreator::createCylinderMesh(1, 2, 4, GeometryRed, true, 0.5f));
    buffer = closed->getMeshBuffer(0);
    // The lid adds its centre as vertex 17 and 8 triangles: 72 + 24 = 96. The last argument, 0.5,
    // shifts the top along x and leaves the bottom in place.
    ASSERT_EQ(buffer->getVertexCount(), 18u);
    ASSERT_EQ(buffer->getIndexCount(), 96u);
    EXPECT_EQ(vertexOf(closed.get(), 17).Pos, vector3d<f32>(0.5f, 2, 0));
    expectNear(vertexOf(closed.get(), 1).Pos, vector3d<f32>(1.5f, 2, 0));
    expectNear(vertexOf(closed.get(), 0).Pos, vector3d<f32>(1, 0, 0));
    const std::vector<u16> closedIndices = indicesOf(buffer);
    EXPECT_EQ(std::vector<u16>(closedIndices.end() - 3, closedIndices.end()),
              (std::vector<u16>{15, 17, 1}));
}

TEST(CGeometryCreator, ConeOfFourSegments)
{
    Mesh cone(CGeometryCreator::createConeMesh(1, 3, 4, GeometryRed, GeometryBlue));
    const IMeshBuffer* buffer = cone->getMeshBuffer(0);
    // Eight rim vertices come first, then the tip at 8 and the base centre at 9. Each of the 8 rim
    // steps gives one side and one base triangle: 16 * 3 = 48.
    ASSERT_EQ(buffer->getVertexCount(), 10u);
    ASSERT_EQ(buffer->getIndexCount(), 48u);
    const std::vector<u16> indices = indicesOf(buffer);
    EXPECT_EQ(std::vector<u16>(indices.begin(), indices.begin() + 3), (std::vector<u16>{0, 8, 1}));
    EXPECT_EQ(std::vector<u16>(indices.end() - 3, indices.end()), (std::vector<u16>{9, 7, 0}));
    EXPECT_EQ(vertexOf(cone.get(), 3).Color, GeometryRed);
    EXPECT_EQ(vertexOf(cone.get(), 8).Color, GeometryRed);
    EXPECT_EQ(vertexOf(cone.get(), 8).Pos, vector3d<f32>(0, 3, 0));
    EXPECT_EQ(vertexOf(cone.get(), 9).Color, GeometryBlue);
}

TEST(CGeometryCreator, ArrowStacksTheConeOnTheCylinder)
{
    Mesh arrow(CGeometryCreator::createArrowMesh(4, 8, 10, 6, 0.5f, 1, GeometryRed, GeometryBlue));
    ASSERT_EQ(arrow->getMeshBufferCount(), 2u);
    const IMeshBuffer* cone = arrow->getMeshBuffer(1);
    // The cone fills the space above the cylinder, from height 6 up to 10.
    for (u32 i = 0; i < cone->getVertexCount(); ++i) {
        EXPECT_GE(cone->getPosition(i).Y, 6.f);
        EXPECT_LE(cone->getPosition(i).Y, 10.f);
    }
    // Eight cone segments give 16 rim vertices and the tip at 16, so 17 is the base centre. It
    // takes the arrow's first colour, whereas createConeMesh gives that vertex its second.
    EXPECT_EQ(vertexOf(arrow.get(), 17, 1).Color, GeometryRed);
    EXPECT_EQ(cone->getBoundingBox().MinEdge.Y, 6.f);
    EXPECT_EQ(arrow->getBoundingBox().MaxEdge.Y, 10.f);
    // The arrow mesh is the sole owner; nothing left over from building the cone still holds its
    // buffer.
    EXPECT_EQ(cone->getReferenceCount(), 1);
}

TEST(CGeometryCreator, SphereOfFourSegmentsAndThreeRings)
{
    Mesh sphere(CGeometryCreator::createSphereMesh(1, 4, 3));
    const IMeshBuffer* buffer = sphere->getMeshBuffer(0);
    // A ring has 4 + 1 vertices, the extra one closing the texture seam, and the two poles follow
    // the rings: 5 * 3 + 2 = 17.
    ASSERT_EQ(buffer->getVertexCount(), 17u);
    ASSERT_EQ(buffer->getIndexCount(), 72u);
    EXPECT_NEAR(vertexOf(sphere.get(), 0).Pos.Y, 0.5f, 1e-6f);
    EXPECT_NEAR(vertexOf(sphere.get(), 5).Pos.Y, -0.5f, 1e-6f);
    EXPECT_NEAR(vertexOf(sphere.get(), 10).Pos.Y, -1.f, 1e-6f);
    EXPECT_EQ(vertexOf(sphere.get(), 4).TCoords.X, 1.f);
    // Vertex 4 repeats vertex 0 in place but has texture coordinate 1 in x, so the texture ends
    // there and does not run backwards to 0.
    EXPECT_EQ(vertexOf(sphere.get(), 4).Pos, vertexOf(sphere.get(), 0).Pos);
    EXPECT_EQ(vertexOf(sphere.get(), 15).Pos, vector3d<f32>(0, 1, 0));
    EXPECT_EQ(vertexOf(sphere.get(), 16).TCoords, vector2d<f32>(0.5f, 1));
    EXPECT_EQ(vertexOf(sphere.get(), 7).Color, video::SColor(100, 255, 255, 255));
    const std::vector<u16> indices = indicesOf(buffer);
    EXPECT_EQ(std::vector<u16>(indices.begin(), indices.begin() + 6),
              (std::vector<u16>{5, 0, 1, 5, 1, 6}));
    EXPECT_EQ(std::vector<u16>(indices.end() - 6, indices.end()),
              (std::vector<u16>{15, 4, 3, 13, 10, 16}));
    EXPECT_EQ(sphere->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1));
}

TEST(CGeometryCreator, SphereSegmentCountsAreClamped)
{
    struct Case
    {
        u32 x, y, clampedX, clampedY;
    };
    // Counts below 2 become 2. Where a grid is too big and its counts differ, the larger is cut:
    // 300 by 200 becomes 162 by 200, with 163 * 200 + 2 = 32602 vertices, while one more segment
    // would give 32802. The cases fit a ceiling of 32768, which the last one meets: 16383 * 2 + 2.
    const Case cases[] = {{1, 1, 2, 2},
                          {0, 5, 2, 5},
                          {300, 200, 162, 200},
                          {100, 400, 100, 324},
                          {100000, 100000, 16382, 2}};
    for (const Case& c : cases) {
        Mesh sphere(CGeometryCreator::createSphereMesh(1, c.x, c.y));
        const IMeshBuffer* buffer = sphere->getMeshBuffer(0);
        EXPECT_EQ(buffer->getVertexCount(), (c.clampedX + 1) * c.clampedY + 2) << c.x << "x" << c.y;
        EXPECT_EQ(buffer->getIndexCount(), c.clampedX * c.clampedY * 6) << c.x << "x" << c.y;
    }
}

TEST(CGeometryCreator, TerrainBlocksShareOrSplitTheirBorders)
{
    // Declared before the meshes, so it is destroyed after them and the textures in their
    // materials live long enough.
    TextureDriver driver;
    test::Ref<video::CImage> texture = image(10, 8);
    test::Ref<video::CImage> heights = image(5, 4);
    heights->setPixel(4, 3, video::SColor(0xFFFFFFFF));
    os::Timer::setRealTimeSource(fixedClock);

    Mesh shared(CGeometryCreator::createTerrainMesh(texture.get(), heights.get(),
                                                    core::dimension2d<f32>(1, 2), 51.f, &driver,
                                                    core::dimension2d<s32>(3, 2), false));
    // Blocks of 3 by 2 that share borders advance by 2 and 1 pixels. They start at x 0, 2, 4 and y
    // 0 to 3, which makes 3 * 4 = 12.
    ASSERT_EQ(shared->getMeshBufferCount(), 12u);
    for (u32 b = 0; b < 12; ++b) {
        // Blocks that start on the last column or row are one pixel thick, so they have no
        // triangles.
        const bool edge = b % 3 == 2 || b >= 9;
        EXPECT_EQ(shared->getMeshBuffer(b)->getIndexCount() == 0, edge) << b;
        EXPECT_EQ(shared->getMeshBuffer(b)->getHardwareMappingHint_Vertex(), EHM_STATIC);
    }
    // The last block holds the one white pixel at (4, 3).
    const IMeshBuffer* corner = shared->getMeshBuffer(11);
    // Pixel (4, 3) times the stretch (1, 2) gives x 4 and z 6; white gives the full height of 51.
    EXPECT_EQ(corner->getPosition(0), vector3d<f32>(4, 51, 6));
    EXPECT_EQ(shared->getMeshBuffer(0)->getPosition(4), vector3d<f32>(1, 0, 2));
    EXPECT_EQ(driver.Names[0], "terrain42_0");
    EXPECT_EQ(driver.Names[11], "terrain42_11");
    // The block takes its share of the texture: 3 * 10 / 5 = 6 by 2 * 8 / 4 = 4.
    EXPECT_EQ(shared->getMeshBuffer(0)->getMaterial().TextureLayer[0].Texture->getSize(),
              core::dimension2d<s32>(6, 4));

    Mesh split(CGeometryCreator::createTerrainMesh(texture.get(), heights.get(),
                                                   core::dimension2d<f32>(1, 1), 1.f, &driver,
                                                   core::dimension2d<s32>(3, 2), true));
    // Without shared borders the step is the full block: starts at x 0, 3 and y 0, 2.
    EXPECT_EQ(split->getMeshBufferCount(), 4u);
    // The clock source is global, so later tests would see the constant time if it stayed in
    // place.
    os::Timer::setRealTimeSource(nullptr);
}

TEST(CGeometryCreator, TerrainClampsBlocksAndRefusesMissingImages)
{
    TextureDriver driver;
    driver.Refuse = true;
    test::Ref<video::CImage> texture = image(4, 4);
    test::Ref<video::CImage> heights = image(3, 3);
    test::Ref<video::CImage> empty = image(0, 0);
    const core::dimension2d<f32> stretch(1, 1);

    test::LogCapture log;
    Mesh tiny(CGeometryCreator::createTerrainMesh(texture.get(), heights.get(), stretch, 1.f,
                                                  &driver, core::dimension2d<s32>(1, 0)));
    ASSERT_NE(tiny, nullptr);
    // With shared borders, block sizes of 1 and 0 would not advance. They are raised until the
    // step is one pixel, which gives 3 * 3 = 9 blocks.
    EXPECT_EQ(tiny->getMeshBufferCount(), 9u);
    EXPECT_EQ(tiny->getMeshBuffer(0)->getMaterial().TextureLayer[0].Texture, nullptr);
    // A refused texture costs one log entry per block, but the mesh is still built.
    EXPECT_EQ(log.count("Could not create terrain texture.", ELL_ERROR), 9u);

    const core::dimension2d<s32> block(4, 4);
    EXPECT_EQ(
        CGeometryCreator::createTerrainMesh(nullptr, heights.get(), stretch, 1, &driver, block),
        nullptr);
    EXPECT_EQ(
        CGeometryCreator::createTerrainMesh(texture.get(), nullptr, stretch, 1, &driver, block),
        nullptr);
    EXPECT_EQ(
        CGeometryCreator::createTerrainMesh(texture.get(), empty.get(), stretch, 1, &driver, block),
        nullptr);
}
