/*
 * Tests a mesh buffer that keeps its data in a separate vertex container and index container,
 * whose types can change while they hold data. The containers are reference counted and may be
 * shared between buffers, replaced or absent. Writes made in place leave the change counters
 * alone, so setDirty must follow them to announce new data.
 */
#include <gtest/gtest.h>

#include "engine/scene/CDynamicMeshBuffer.h"
#include "engine/scene/CIndexBuffer.h"
#include "engine/scene/CVertexBuffer.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using video::S3DVertex;

namespace
{

// Makes vertices that differ in position, colour and texture coordinates, so a mix-up shows.
// vertex(3) has position (3, 4, 5), colour 0xFF000003 and texture coordinates (0.3, 0.15).
S3DVertex vertex(u32 i)
{
    const f32 f = static_cast<f32>(i);
    return S3DVertex(f, f + 1, f + 2, 0, 1, 0, video::SColor(0xFF000000 + i), f / 10, f / 20);
}

// Compares just the members of the plain layout, which the wider layouts also begin with, so the
// check works across type changes.
bool sameLeadingMembers(const S3DVertex& a, const S3DVertex& b)
{
    return a.Pos == b.Pos && a.Normal == b.Normal && a.Color == b.Color && a.TCoords == b.TCoords;
}

} // namespace

TEST(CDynamicMeshBuffer, NewBufferReportsItsLayoutAndWidth)
{
    test::Ref<CDynamicMeshBuffer> buffer(
        new CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT));
    EXPECT_EQ(buffer->getVertexType(), video::EVT_2TCOORDS);
    EXPECT_EQ(buffer->getIndexType(), video::EIT_16BIT);
    EXPECT_EQ(buffer->getVertexCount(), 0u);
    EXPECT_EQ(buffer->getIndexCount(), 0u);
    // A plain vertex takes 36 bytes: 12 for position, 12 for normal, 4 for colour and 8 for
    // texture coordinates. The second texture pair adds 8.
    EXPECT_EQ(buffer->getVertexBuffer()->stride(), 44u);
    EXPECT_EQ(buffer->getIndexBuffer()->stride(), 2u);
    EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer->getChangedID_Index(), 1u);
    EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), EHM_NEVER);
    EXPECT_EQ(buffer->getPrimitiveType(), EPT_TRIANGLES);
    EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1));
}

TEST(CDynamicMeshBuffer, FilledInPlaceAsTheMiniGameDoes)
{
    test::Ref<CDynamicMeshBuffer> buffer(
        new CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_16BIT));
    IVertexBuffer& vertices = *buffer->getVertexBuffer();
    IIndexBuffer& indices = *buffer->getIndexBuffer();
    vertices.setType(video::EVT_STANDARD);
    indices.setType(video::EIT_16BIT);
    // The sizes are set first because the writes below address elements that must already exist.
    vertices.set_used(2);
    indices.set_used(3);
    vertices[0].Pos.set(1, 2, 3);
    vertices[1].Pos.set(-1, 5, 0);
    for (u32 i = 0; i < 3; ++i)
        indices.setValue(i, 2 - i);
    buffer->setDirty(EBT_VERTEX_AND_INDEX);

    EXPECT_EQ(buffer->getVertexCount(), 2u);
    EXPECT_EQ(buffer->getIndices()[0], 2);
    EXPECT_EQ(buffer->getPosition(1), core::vector3d<f32>(-1, 5, 0));
    // Resizing and writing did not count; the one setDirty call took both counters from 1 to 2.
    EXPECT_EQ(buffer->getChangedID_Vertex(), 2u);
    EXPECT_EQ(buffer->getChangedID_Index(), 2u);
    buffer->recalculateBoundingBox();
    // Smallest and largest value per axis of the points (1, 2, 3) and (-1, 5, 0).
    EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3d<f32>(-1, 2, 0, 1, 5, 3));

    vertices.set_used(0);
    buffer->recalculateBoundingBox();
    // Without vertices the box collapses to the origin and does not keep its old extent.
    EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
}

TEST(CDynamicMeshBuffer, VertexLayoutChangesKeepTheLeadingMembers)
{
    test::Ref<CVertexBuffer> vertices(new CVertexBuffer(video::EVT_STANDARD));
    for (u32 i = 0; i < 13; ++i)
        vertices->push_back(vertex(i));
    // Setting the type already in use changes nothing, and the counter stays at 1.
    vertices->setType(video::EVT_STANDARD);
    ASSERT_EQ(vertices->size(), 13u);
    EXPECT_EQ(vertices->getChangedID(), 1u);

    vertices->setType(video::EVT_TANGENTS);
    // Tangent and binormal add 24 bytes to the 36 of a plain vertex. They start at zero, since the
    // old data has no values for them.
    EXPECT_EQ(vertices->stride(), 60u);
    const auto* tangents = static_cast<video::S3DVertexTangents*>(vertices->getData());
    EXPECT_EQ(tangents[5].Tangent, core::vector3d<f32>(0, 0, 0));
    EXPECT_EQ(tangents[5].Binormal, core::vector3d<f32>(0, 0, 0));

    vertices->setType(video::EVT_STANDARD);
    for (u32 i = 0; i < 13; ++i)
        EXPECT_TRUE(sameLeadingMembers((*vertices)[i], vertex(i))) << i;
}

TEST(CDynamicMeshBuffer, PushBackCopiesOnlyTheStandardMembers)
{
    // A plain vertex on the stack: a copy of a whole tangent record would
    // read past it.
    test::Ref<CVertexBuffer> vertices(new CVertexBuffer(video::EVT_TANGENTS));
    const S3DVertex plain = vertex(3);
    vertices->push_back(plain);
    // The cast holds because the container stores whole tangent records, even though it hands out
    // references to the plain base.
    const auto& stored = static_cast<video::S3DVertexTangents&>(vertices->getLast());
    EXPECT_TRUE(sameLeadingMembers(stored, plain));
    EXPECT_EQ(stored.Tangent, core::vector3d<f32>(0, 0, 0));
}

TEST(CDynamicMeshBuffer, UnknownTypesAreIgnored)
{
    // A type the container does not take falls back to the standard layout.
    test::Ref<CVertexBuffer> vertices(new CVertexBuffer(video::EVT_COMPONENT_ARRAYS));
    EXPECT_EQ(vertices->getType(), video::EVT_STANDARD);
    vertices->push_back(vertex(1));
    vertices->setType(static_cast<video::E_VERTEX_TYPE>(9));
    EXPECT_EQ(vertices->getType(), video::EVT_STANDARD);
    EXPECT_EQ(vertices->size(), 1u);

    test::Ref<CIndexBuffer> indices(new CIndexBuffer(video::EIT_32BIT));
    indices->setType(static_cast<video::E_INDEX_TYPE>(7));
    EXPECT_EQ(indices->getType(), video::EIT_32BIT);
}

TEST(CDynamicMeshBuffer, IndexWidthChangesKeepTheLowBits)
{
    test::Ref<CIndexBuffer> indices(new CIndexBuffer(video::EIT_32BIT));
    indices->push_back(70000);
    indices->push_back(5);
    indices->setType(video::EIT_16BIT);
    EXPECT_EQ(indices->stride(), 2u);
    // Narrowing keeps the low 16 bits: 70000 - 65536 = 4464. Widening again below cannot bring the
    // lost bit back.
    EXPECT_EQ((*indices)[0], 4464u);
    indices->setType(video::EIT_32BIT);
    EXPECT_EQ((*indices)[0], 4464u);
    EXPECT_EQ((*indices)[1], 5u);

    test::Ref<CIndexBuffer> narrow(new CIndexBuffer(video::EIT_16BIT));
    narrow->push_back(70000);
    narrow->push_back(0);
    // 65537 is cut to 1, so setValue truncates just as push_back does.
    narrow->setValue(1, 65537);
    EXPECT_EQ((*narrow)[0], 4464u);
    EXPECT_EQ(narrow->getLast(), 1u);
}

TEST(CDynamicMeshBuffer, DirtyAndHintsReachOnlyTheChosenContainer)
{
    test::Ref<CDynamicMeshBuffer> buffer(
        new CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_16BIT));
    buffer->setDirty(EBT_INDEX);
    EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer->getChangedID_Index(), 2u);
    buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX);
    EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), EHM_STATIC);
    EXPECT_EQ(buffer->getHardwareMappingHint_Index(), EHM_NEVER);
}

TEST(CDynamicMeshBuffer, AppendChangesNothingAndTCoordsAreTheFirstSet)
{
    test::Ref<CDynamicMeshBuffer> buffer(
        new CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT));
    const video::S3DVertex2TCoords v[1] = {};
    const u16 i[] = {0, 0, 0};
    // Neither form of append adds anything, as the count of 0 shows; data enters through the
    // containers.
    buffer->append(v, 1, i, 3);
    buffer->append(buffer.get());
    EXPECT_EQ(buffer->getVertexCount(), 0u);

    buffer->getVertexBuffer()->set_used(1);
    auto* stored = static_cast<video::S3DVertex2TCoords*>(buffer->getVertices());
    stored->TCoords.set(0.5f, 0.25f);
    stored->TCoords2.set(1.f, 1.f);
    // Set 1 is asked for, yet the first pair comes back and not the (1, 1) stored in the second.
    EXPECT_EQ(buffer->getTCoords(0, 1), core::vector2d<f32>(0.5f, 0.25f));
}

TEST(CDynamicMeshBuffer, ContainersAreSharedAndReplacedByReference)
{
    test::Ref<CDynamicMeshBuffer> a(new CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_16BIT));
    IIndexBuffer* shared = a->getIndexBuffer();
    {
        test::Ref<CDynamicMeshBuffer> b(
            new CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_32BIT));
        b->setIndexBuffer(shared);
        // Each buffer holds one reference. The index pushed through b below lands in the 16-bit
        // container of a, no longer in the 32-bit one b was created with.
        EXPECT_EQ(shared->getReferenceCount(), 2);
        b->getIndexBuffer()->push_back(9);
        EXPECT_EQ(a->getIndexCount(), 1u);
        EXPECT_EQ(a->getIndices()[0], 9);
    }
    EXPECT_EQ(shared->getReferenceCount(), 1);

    // Setting the container already held must not destroy it: a has the only reference, so
    // dropping the old one before taking the new one would free it.
    a->setIndexBuffer(shared);
    EXPECT_EQ(shared->getReferenceCount(), 1);
    EXPECT_EQ(a->getIndexBuffer(), shared);

    IVertexBuffer* replacement = new CVertexBuffer(video::EVT_TANGENTS);
    a->setVertexBuffer(replacement);
    // Gives up the creator's reference; the pointer stays usable only because a holds the
    // container.
    replacement->drop();
    EXPECT_EQ(replacement->getReferenceCount(), 1);
    EXPECT_EQ(a->getVertexType(), video::EVT_TANGENTS);
}

TEST(CDynamicMeshBuffer, MissingContainersAnswerAsEmpty)
{
    test::Ref<CDynamicMeshBuffer> buffer(
        new CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_16BIT));
    buffer->setVertexBuffer(nullptr);
    buffer->setIndexBuffer(nullptr);
    EXPECT_EQ(buffer->getVertexCount(), 0u);
    EXPECT_EQ(buffer->getIndexCount(), 0u);
    EXPECT_EQ(buffer->getVertices(), nullptr);
    EXPECT_EQ(buffer->getIndices(), nullptr);
    // A real container starts at 1, so 0 sets a missing one apart.
    EXPECT_EQ(buffer->getChangedID_Vertex(), 0u);
    EXPECT_EQ(buffer->getHardwareMappingHint_Index(), EHM_NEVER);
    // With no container to reach, both calls must do nothing.
    buffer->setDirty(EBT_VERTEX_AND_INDEX);
    buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
    EXPECT_EQ(buffer->getPosition(3), core::vector3d<f32>(0, 0, 0));
    buffer->recalculateBoundingBox();
    EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3d<f32>(0, 0, 0, 0, 0, 0));
}
