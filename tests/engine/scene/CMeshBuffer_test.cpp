/*
 * Pins down the state of a new mesh buffer and what appending, recalculating the box and marking
 * data dirty do to it. Incoming indices are shifted by the vertex count already present, and the
 * result must fit 16-bit indices or the whole append is refused. One helper just sizes the vertex
 * array, so that limit is reached without real geometry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/CMeshBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using video::S3DVertex;

namespace
{

S3DVertex at(f32 x, f32 y, f32 z)
{
    return S3DVertex(x, y, z, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0);
}

void fill(SMeshBuffer& buffer, u32 count)
{
    buffer.Vertices.set_used(count);
}

} // namespace

TEST(CMeshBuffer, NewBufferStartsEmptyWithUnitBox)
{
    test::Ref<SMeshBufferLightMap> buffer(new SMeshBufferLightMap);
    EXPECT_EQ(buffer->getVertexType(), video::EVT_2TCOORDS);
    EXPECT_EQ(SMeshBufferTangents().getVertexType(), video::EVT_TANGENTS);
    EXPECT_EQ(buffer->getPrimitiveType(), EPT_TRIANGLES);
    EXPECT_EQ(buffer->getIndexType(), video::EIT_16BIT);
    EXPECT_EQ(buffer->getVertexCount(), 0u);
    EXPECT_EQ(buffer->getIndexCount(), 0u);
    EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer->getChangedID_Index(), 1u);
    EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), EHM_NEVER);
    EXPECT_EQ(buffer->getHardwareMappingHint_Index(), EHM_NEVER);
    EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1));
}

TEST(CMeshBuffer, AppendGrowsTheOldBoxAndRecalculationTightensIt)
{
    SMeshBuffer buffer;
    const S3DVertex v[] = {at(5, 5, 5), at(5.5f, 6, 5), at(6, 5, 6)};
    const u16 i[] = {0, 1, 2};
    buffer.append(v, 3, i, 3);
    // The starting unit box is extended, not replaced, so its corner at -1 stays although no
    // vertex lies there.
    EXPECT_EQ(buffer.getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 6, 6, 6));
    buffer.recalculateBoundingBox();
    EXPECT_EQ(buffer.getBoundingBox(), core::aabbox3d<f32>(5, 5, 5, 6, 6, 6));

    SMeshBuffer empty;
    empty.recalculateBoundingBox();
    // With no vertices to measure, recalculation gives a point at the origin instead of keeping
    // the unit box.
    EXPECT_EQ(empty.getBoundingBox(), core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
}

TEST(CMeshBuffer, AppendedIndicesCountFromTheFirstNewVertex)
{
    struct Case
    {
        u32 before;
        u32 added;
        std::vector<u16> expected;
    };
    // The shift applies even when no vertices are added: with 10 present, 0, 1, 2 still become 10,
    // 11, 12. The last case fills the buffer to 65530 + 6 = 65536 vertices, whose highest index,
    // 65535, is the largest a u16 holds.
    const Case cases[] = {
        {4, 3, {4, 5, 6}}, {10, 0, {10, 11, 12}}, {65530, 6, {65530, 65531, 65532}}};
    const S3DVertex v[6] = {};
    const u16 i[] = {0, 1, 2};
    for (const Case& c : cases) {
        SMeshBuffer buffer;
        fill(buffer, c.before);
        buffer.append(v, c.added, i, 3);
        EXPECT_EQ(buffer.getVertexCount(), c.before + c.added);
        EXPECT_EQ(test::indicesOf(&buffer), c.expected) << c.before;
    }
}

TEST(CMeshBuffer, AppendPastSixteenBitIndicesIsRefusedWithAWarning)
{
    test::LogCapture log;
    const S3DVertex v[11] = {};
    const u16 i[] = {0, 1, 10};
    SMeshBuffer buffer;
    fill(buffer, 65530);
    // 65530 + 11 = 65541 vertices would exceed the 65536 that 16-bit indices can address, so
    // neither vertices nor indices are taken.
    buffer.append(v, 11, i, 3);
    EXPECT_EQ(buffer.getVertexCount(), 65530u);
    EXPECT_EQ(buffer.getIndexCount(), 0u);

    // Fewer vertices, but an index that would wrap.
    buffer.append(v, 2, i, 3);
    // 65532 vertices would fit, but index 10 would become 65540 and wrap to 4 in a u16.
    EXPECT_EQ(buffer.getVertexCount(), 65530u);
    EXPECT_EQ(buffer.getIndexCount(), 0u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].Level, ELL_WARNING);
}

TEST(CMeshBuffer, SelfAppendAndBufferAppendChangeNothing)
{
    SMeshBuffer buffer;
    const S3DVertex v[] = {at(1, 2, 3), at(4, 5, 6)};
    const u16 i[] = {0, 1, 1};
    buffer.append(v, 2, i, 3);
    // The source is the buffer's own storage, which growing could move while it is being read. The
    // call is ignored whole, so the separate index array is not appended either.
    buffer.append(buffer.getVertices(), buffer.getVertexCount(), i, 3);
    EXPECT_EQ(buffer.getVertexCount(), 2u);
    EXPECT_EQ(buffer.getIndexCount(), 3u);

    SMeshBuffer other;
    other.append(v, 2, i, 3);
    buffer.append(&other);
    EXPECT_EQ(buffer.getVertexCount(), 2u);
}

TEST(CMeshBuffer, DirtyAndHintsFollowTheBufferType)
{
    SMeshBuffer buffer;
    buffer.setDirty(EBT_NONE);
    buffer.setHardwareMappingHint(EHM_STATIC, EBT_NONE);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer.getHardwareMappingHint_Vertex(), EHM_NEVER);

    buffer.setDirty(EBT_VERTEX_AND_INDEX);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 2u);
    EXPECT_EQ(buffer.getChangedID_Index(), 2u);
    buffer.setDirty(EBT_INDEX);
    EXPECT_EQ(buffer.getChangedID_Vertex(), 2u);
    EXPECT_EQ(buffer.getChangedID_Index(), 3u);

    buffer.setHardwareMappingHint(EHM_DYNAMIC, EBT_VERTEX);
    EXPECT_EQ(buffer.getHardwareMappingHint_Vertex(), EHM_DYNAMIC);
    EXPECT_EQ(buffer.getHardwareMappingHint_Index(), EHM_NEVER);
}

TEST(CMeshBuffer, TCoordsAreTheFirstSetWhateverTheSetAsked)
{
    SMeshBufferLightMap buffer;
    video::S3DVertex2TCoords v;
    v.TCoords.set(0.25f, 0.5f);
    v.TCoords2.set(0.75f, 1.f);
    buffer.Vertices.push_back(v);
    // Code that needs the second set has to read TCoords2 from the vertex itself.
    EXPECT_EQ(buffer.getTCoords(0, 1), core::vector2d<f32>(0.25f, 0.5f));
}
