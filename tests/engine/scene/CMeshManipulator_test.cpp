/*
 * Runs the mesh manipulator over small meshes whose results can be worked out by hand. Functions
 * that edit in place are applied to the fixture's plane or to a hand-made buffer, while the create
 * functions return a new mesh that a Ref releases. The plane's vertices run along Z first, then X,
 * and its triangles are 0 1 2, 1 3 2, 2 3 4 and 3 5 4; many expected values follow from that
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/vizMath.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CMeshManipulator.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector2d;
using core::vector3d;
using Mesh = test::Ref<IMesh>;
using test::expectNear;

namespace
{

// The 2 × 1 hill plane: six vertices, four triangles, normals (0, -1, 0).
struct ManipulatorTest : ::testing::Test
{
    // Two tiles of 10 by 10 centred on the origin give x from -10 to 10 and z from -5 to 5, so
    // vertex 0 is (-10, 0, -5) and vertex 5 is (10, 0, 5).
    ManipulatorTest()
        : Plane(CGeometryCreator::createHillPlaneMesh(
              core::dimension2d<f32>(10, 10), core::dimension2d<u32>(2, 1), nullptr, 0.f,
              core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1)))
    {}

    IMeshBuffer* buffer(IMesh* mesh = nullptr) const
    {
        return (mesh ? mesh : Plane.get())->getMeshBuffer(0);
    }
    std::vector<u16> indices(IMesh* mesh = nullptr) const { return test::indicesOf(buffer(mesh)); }
    // T must be the buffer's real vertex type: the cast is unchecked, and a type of another size
    // would step to the wrong address.
    template <class T> T& vertex(u32 i, IMesh* mesh = nullptr) const
    {
        return static_cast<T*>(buffer(mesh)->getVertices())[i];
    }

    CMeshManipulator Manipulator;
    Mesh Plane;
};

} // namespace

TEST_F(ManipulatorTest, FlipSwapsTheLastTwoIndicesOfEachTriangle)
{
    Manipulator.flipSurfaces(Plane.get());
    EXPECT_EQ(indices(), (std::vector<u16>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
    EXPECT_EQ(Manipulator.getPolyCount(Plane.get()), 4);
    // The counter stays at 1, so flipping does not mark the indices dirty; code that watches the
    // counter needs a separate setDirty().
    EXPECT_EQ(buffer()->getChangedID_Index(), 1u);
}

TEST_F(ManipulatorTest, NormalsInEveryFlagCombination)
{
    // The two low bits of flags drive the two booleans. The normals are spoiled with (1, 1, 1)
    // before each pass, so leftovers cannot satisfy the check, and on a flat plane the options
    // must not change the result.
    for (int flags = 0; flags < 4; ++flags) {
        for (u32 i = 0; i < 6; ++i)
            buffer()->getNormal(i).set(1, 1, 1);
        Manipulator.recalculateNormals(Plane.get(), flags & 1, flags & 2);
        for (u32 i = 0; i < 6; ++i)
            expectNear(buffer()->getNormal(i), vector3d<f32>(0, -1, 0));
    }
}

TEST_F(ManipulatorTest, AngleWeightedNormalsWeighEachCornerByItsAngle)
{
    // Vertex 0 has a right angle in a triangle facing -Y and 45 degrees in a
    // triangle facing -X.
    SMeshBuffer* b = new SMeshBuffer;
    const vector3d<f32> p[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 1}};
    for (const vector3d<f32>& pos : p)
        b->Vertices.push_back(video::S3DVertex(pos, vector3d<f32>(), video::SColor(), {}));
    for (u16 i : {0, 1, 2, 0, 3, 1})
        b->Indices.push_back(i);
    Manipulator.recalculateNormals(b, true, true);
    // Each face normal counts by its corner angle in radians: pi/2 along -Y and pi/4 along -X give
    // about (-0.447, -0.894, 0). Equal weights would give (-0.707, -0.707, 0).
    const vector3d<f32> expected =
        (vector3d<f32>(0, -1, 0) * core::HALF_PI + vector3d<f32>(-1, 0, 0) * (core::PI / 4))
            .normalize();
    expectNear(b->getNormal(0), expected);

    // A degenerate triangle adds nothing to its corners.
    b->Vertices.push_back(video::S3DVertex(p[0], {}, video::SColor(), {}));
    for (u16 i : {0, 4, 4})
        b->Indices.push_back(i);
    Manipulator.recalculateNormals(b, true, true);
    expectNear(b->getNormal(0), expected);
    EXPECT_FALSE(std::isnan(b->getNormal(4).X));
    b->drop();
}

TEST_F(ManipulatorTest, StraightCornersWhoseCosineRoundsPastMinusOneStayFinite)
{
    // The corner at vertex 1 computes a cosine of -1.00000036 in single precision.
    SMeshBuffer* b = new SMeshBuffer;
    // The first three points lie on one line, so triangle 0, 1, 2 has no area and a straight
    // corner at vertex 1. The arc cosine of a value below -1 is NaN, so the cosine has to be
    // limited first; the expected normal comes from triangle 0, 3, 1.
    const vector3d<f32> p[] = {{0, 0, 0}, {0.1f, 0, 0}, {0.1f + 0.56f, 0, 0}, {0.1f, 0, 1}};
    for (const vector3d<f32>& pos : p)
        b->Vertices.push_back(video::S3DVertex(pos, vector3d<f32>(), video::SColor(), {}));
    for (u16 i : {0, 1, 2, 0, 3, 1})
        b->Indices.push_back(i);
    Manipulator.recalculateNormals(b, true, true);
    expectNear(b->getNormal(1), vector3d<f32>(0, -1, 0));
    b->drop();
}

TEST_F(ManipulatorTest, ColoursScaleAndTransform)
{
    Manipulator.setVertexColorAlpha(Plane.get(), 0x1234);
    EXPECT_EQ(vertex<video::S3DVertex>(3).Color.getAlpha(), 0x34u);
    Manipulator.setVertexColors(Plane.get(), video::SColor(1, 2, 3, 4));
    EXPECT_EQ(vertex<video::S3DVertex>(5).Color, video::SColor(1, 2, 3, 4));

    // The negative factor mirrors Z, taking vertex 0 from (-10, 0, -5) to (-20, 0, 5). Scaling the
    // box corners alone would leave the minimum Z above the maximum, so the edges must be put in
    // order again.
    Manipulator.scale(Plane.get(), vector3d<f32>(2, 3, -1));
    EXPECT_EQ(buffer()->getPosition(0), vector3d<f32>(-20, 0, 5));
    EXPECT_EQ(buffer()->getBoundingBox(), core::aabbox3d<f32>(-20, 0, -5, 20, 0, 5));
    EXPECT_EQ(Plane->getBoundingBox(), core::aabbox3d<f32>(-20, 0, -5, 20, 0, 5));

    Mesh fresh(CGeometryCreator::createHillPlaneMesh(
        core::dimension2d<f32>(10, 10), core::dimension2d<u32>(2, 1), nullptr, 0.f,
        core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1)));
    core::CMatrix4<f32> m;
    // The rows are the images of X, Y and Z, then the translation. Vertex 0, (-10, 0, -5), turns
    // into (-5, 0, 10) and moves by (5, 6, 7) to (0, 6, 17).
    const f32 elements[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 6, 7, 1};
    m.setM(elements);
    // Length 2 shows that a transformed normal is brought back to unit length; the translation
    // must not affect it either.
    fresh->getMeshBuffer(0)->getNormal(0).set(0, 0, 2);
    Manipulator.transform(fresh.get(), m);
    EXPECT_EQ(fresh->getMeshBuffer(0)->getPosition(0), vector3d<f32>(0, 6, 17));
    expectNear(fresh->getMeshBuffer(0)->getNormal(0), vector3d<f32>(1, 0, 0));
}

TEST_F(ManipulatorTest, EmptyMeshesAndBuffersGetTheirBoxesAsDocumented)
{
    test::Ref<SMesh> empty(new SMesh);
    // Starting from a zero box proves that the call wrote the unit box. That holds for a mesh
    // without buffers, whereas a buffer without vertices, further down, keeps the box it had.
    empty->setBoundingBox(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
    Manipulator.transform(empty.get(), core::CMatrix4<f32>());
    EXPECT_EQ(empty->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1));
    empty->setBoundingBox(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
    Manipulator.scale(empty.get(), vector3d<f32>(2, 2, 2));
    EXPECT_EQ(empty->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1));

    SMeshBuffer noVertices;
    noVertices.setBoundingBox(core::aabbox3d<f32>(3, 3, 3, 4, 4, 4));
    Manipulator.transform(&noVertices, core::CMatrix4<f32>());
    EXPECT_EQ(noVertices.getBoundingBox(), core::aabbox3d<f32>(3, 3, 3, 4, 4, 4));
}

TEST_F(ManipulatorTest, NullInputIsLeftAlone)
{
    IMesh* none = nullptr;
    IMeshBuffer* noBuffer = nullptr;
    Manipulator.flipSurfaces(none);
    Manipulator.recalculateNormals(noBuffer, true, true);
    Manipulator.transform(noBuffer, core::CMatrix4<f32>());
    Manipulator.scaleTCoords(none, vector2d<f32>(2, 2));
    Manipulator.makePlanarTextureMapping(none);
    EXPECT_EQ(Manipulator.createMeshCopy(none), nullptr);
    EXPECT_EQ(Manipulator.createMeshWelded(none), nullptr);
    EXPECT_EQ(Manipulator.createMeshWithTangents(none), nullptr);
    EXPECT_EQ(Manipulator.getPolyCount(none), 0);
    EXPECT_EQ(Manipulator.getPolyCount(static_cast<IAnimatedMesh*>(nullptr)), 0);
}

TEST_F(ManipulatorTest, PartialAndOutOfRangeTrianglesAreSkipped)
{
    SMeshBuffer* b = static_cast<SMeshBuffer*>(buffer());
    b->Indices.push_back(9); // a triangle naming a vertex the buffer lacks
    b->Indices.push_back(0);
    b->Indices.push_back(1);
    b->Indices.push_back(2); // and one index of an incomplete triangle
    Manipulator.recalculateNormals(Plane.get(), true, true);
    Manipulator.flipSurfaces(Plane.get());
    // Flipping works on whole triples, so the odd sixteenth index stays last and unchanged.
    EXPECT_EQ(indices().back(), 2);
    Mesh unique(Manipulator.createMeshUniquePrimitives(Plane.get()));
    EXPECT_EQ(buffer(unique.get())->getVertexCount(), 12u);
}

TEST_F(ManipulatorTest, TextureCoordinateScalingByLevel)
{
    Manipulator.scaleTCoords(Plane.get(), vector2d<f32>(2, 4), 2);
    // The plane has one coordinate set, so level 2 finds nothing to scale; otherwise this would be
    // (0, 4).
    EXPECT_EQ(buffer()->getTCoords(0, 0), vector2d<f32>(0, 1));
    Manipulator.scaleTCoords(Plane.get(), vector2d<f32>(2, 4), 1);
    EXPECT_EQ(buffer()->getTCoords(2, 0), vector2d<f32>(1, 4));

    Mesh two(Manipulator.createMeshWith2TCoords(Plane.get()));
    Manipulator.scaleTCoords(two.get(), vector2d<f32>(0.5f, 0.5f), 2);
    EXPECT_EQ(vertex<video::S3DVertex2TCoords>(2, two.get()).TCoords2, vector2d<f32>(0.5f, 2));
    EXPECT_EQ(vertex<video::S3DVertex2TCoords>(2, two.get()).TCoords, vector2d<f32>(1, 4));
}

TEST_F(ManipulatorTest, PlanarMappingProjectsAlongTheMainAxis)
{
    Manipulator.makePlanarTextureMapping(Plane.get(), 0.5f);
    EXPECT_EQ(buffer()->getTCoords(5, 0), vector2d<f32>(5, 2.5f));

    Mesh cylinder(CGeometryCreator::createCylinderMesh(1, 4, 8, video::SColor(), false));
    // For a side facing X the mapping takes Y and Z, so a vertex at (1, 4, 0) gets (4, 0) * 0.5 =
    // (2, 0).
    Manipulator.makePlanarTextureMapping(cylinder.get(), 0.5f);
    const IMeshBuffer* c = cylinder->getMeshBuffer(0);
    // Vertex 1 lies at (1, 4, 0) on a side triangle facing +X.
    EXPECT_EQ(c->getTCoords(1, 0), vector2d<f32>(2, 0));
    // The bottom centre is used last by a cap triangle facing -Y.
    EXPECT_EQ(c->getTCoords(32, 0), vector2d<f32>(0, 0));
    // A vertex has one coordinate pair, so when triangles facing different axes share it, the last
    // one processed decides.
    EXPECT_NEAR(c->getTCoords(0, 0).X, 0.5f, 1e-6f);
}

TEST_F(ManipulatorTest, ConversionsMakeOneVertexPerIndex)
{
    Mesh two(Manipulator.createMeshWith2TCoords(Plane.get()));
    ASSERT_EQ(buffer(two.get())->getVertexCount(), 12u);
    EXPECT_EQ(buffer(two.get())->getVertexType(), video::EVT_2TCOORDS);
    std::vector<u16> expected(12);
    for (u16 i = 0; i < 12; ++i)
        expected[i] = i;
    EXPECT_EQ(indices(two.get()), expected);
    const auto& v = vertex<video::S3DVertex2TCoords>(4, two.get());
    // This conversion does not carry normals over: the plane's are (0, -1, 0), yet the copy's are
    // zero and need recalculating before lighting.
    EXPECT_EQ(v.Normal, vector3d<f32>(0, 0, 0));
    EXPECT_EQ(v.TCoords2, v.TCoords);
    EXPECT_EQ(v.Pos, buffer()->getPosition(3));

    Mesh tangents(Manipulator.createMeshWithTangents(Plane.get(), true));
    for (u32 i = 0; i < 12; ++i) {
        const auto& t = vertex<video::S3DVertexTangents>(i, tangents.get());
        expectNear(t.Tangent, vector3d<f32>(1, 0, 0));
        expectNear(t.Binormal, vector3d<f32>(0, 0, 1));
        expectNear(t.Normal, vector3d<f32>(0, -1, 0));
    }
    buffer()->getNormal(0).set(0, 0, 7);
    Mesh smooth(Manipulator.createMeshWithTangents(Plane.get(), false, true, true));
    // With the first flag false the source normal is copied as it is, without being made unit
    // length.
    EXPECT_EQ(vertex<video::S3DVertexTangents>(0, smooth.get()).Normal, vector3d<f32>(0, 0, 7));
    expectNear(vertex<video::S3DVertexTangents>(0, smooth.get()).Tangent, vector3d<f32>(1, 0, 0));
}

TEST_F(ManipulatorTest, WeldingMergesWithinTheTolerance)
{
    Mesh unique(Manipulator.createMeshUniquePrimitives(Plane.get()));
    Mesh welded(Manipulator.createMeshWelded(unique.get(), 0.001f));
    EXPECT_EQ(buffer(welded.get())->getVertexCount(), 6u);
    // Welded vertices are numbered in the order they first appear, which restores the plane's own
    // index list.
    EXPECT_EQ(indices(welded.get()), (std::vector<u16>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));

    struct Case
    {
        f32 dx;
        f32 du;
        u32 vertices;
    };
    // Vertex 5 is the second copy of plane vertex 2.
    const Case cases[] = {{0.001f, 0, 6}, {0.002f, 0, 7}, {0, 2e-6f, 7}};
    // A position offset equal to the tolerance still welds, while at 0.002 vertex 5 stands alone
    // as a seventh vertex. Texture coordinates have a much tighter limit than the tolerance passed
    // in: a difference of 2e-6 already keeps vertices apart.
    for (const Case& c : cases) {
        Mesh copy(Manipulator.createMeshUniquePrimitives(Plane.get()));
        auto& v = vertex<video::S3DVertex>(5, copy.get());
        v.Pos.X += c.dx;
        v.TCoords.X += c.du;
        Mesh result(Manipulator.createMeshWelded(copy.get(), 0.001f));
        EXPECT_EQ(buffer(result.get())->getVertexCount(), c.vertices) << c.dx << " " << c.du;
    }
}

TEST_F(ManipulatorTest, WeldingTakesTheFirstMatchOfEveryEarlierVertex)
{
    // 1 lies within the tolerance of 0 and 2, 2 not of 0: 2 joins 1, which
    // joined 0; far away coordinates take the slow path and still weld.
    SMeshBuffer* b = new SMeshBuffer;
    for (f32 x : {0.f, 0.9f, 1.8f, 3e30f, 3e30f})
        b->Vertices.push_back(video::S3DVertex(x, 0, 0, 0, 0, 0, video::SColor(), 0, 0));
    for (u16 i : {0, 1, 2, 2, 3, 4})
        b->Indices.push_back(i);
    test::Ref<SMesh> mesh(new SMesh);
    mesh->addMeshBuffer(b);
    b->drop();
    // Each vertex is compared with the original positions of earlier ones, merged or not: 1.8 -
    // 0.9 is within 1, though 1.8 - 0 is not. A chain can therefore join points farther apart than
    // the tolerance.
    Mesh welded(Manipulator.createMeshWelded(mesh.get(), 1.f));
    EXPECT_EQ(indices(welded.get()), (std::vector<u16>{0, 0, 0, 0, 1, 1}));
}

TEST_F(ManipulatorTest, CopiesAreIndependentAndReleasedWhole)
{
    buffer()->setDirty(EBT_VERTEX);
    buffer()->setHardwareMappingHint(EHM_STATIC, EBT_INDEX);
    test::Ref<SMesh> copy(Manipulator.createMeshCopy(Plane.get()));
    IMeshBuffer* b = buffer(copy.get());
    EXPECT_NE(b, buffer());
    EXPECT_EQ(b->getReferenceCount(), 1);
    EXPECT_EQ(b->getChangedID_Vertex(), 2u);
    EXPECT_EQ(b->getHardwareMappingHint_Index(), EHM_STATIC);
    EXPECT_EQ(indices(copy.get()), indices());
    b->getPosition(0).set(9, 9, 9);
    EXPECT_EQ(buffer()->getPosition(0), vector3d<f32>(-10, 0, -5));
    EXPECT_EQ(copy->getBoundingBox(), Plane->getBoundingBox());
}

TEST_F(ManipulatorTest, AnimatedMeshOfOneFrame)
{
    test::Ref<IAnimatedMesh> animated(Manipulator.createAnimatedMesh(Plane.get()));
    EXPECT_EQ(animated->getFrameCount(), 1u);
    EXPECT_EQ(animated->getBoundingBox(), Plane->getBoundingBox());
    EXPECT_EQ(Manipulator.getPolyCount(animated.get()), 4);

    // Unlike the create functions that return null for a null mesh, this one yields an object
    // without frames, which still has to be released.
    test::Ref<IAnimatedMesh> none(Manipulator.createAnimatedMesh(nullptr));
    EXPECT_EQ(none->getFrameCount(), 0u);
    EXPECT_EQ(Manipulator.getPolyCount(none.get()), 0);
}

TEST_F(ManipulatorTest, UnsupportedLayoutsAreLeftOutOfWelding)
{
    struct ArraysBuffer : SMeshBuffer
    {
        video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    };
    test::Ref<SMesh> mesh(new SMesh);
    ArraysBuffer* b = new ArraysBuffer;
    mesh->addMeshBuffer(b);
    b->drop();
    test::LogCapture log;
    Mesh welded(Manipulator.createMeshWelded(mesh.get()));
    // The buffer is left out and one error is logged, but a mesh is still returned, so a null
    // check alone does not reveal the loss.
    EXPECT_EQ(welded->getMeshBufferCount(), 0u);
    EXPECT_EQ(log.count("Cannot create welded mesh, vertex type unsupported", ELL_ERROR), 1u);
}
