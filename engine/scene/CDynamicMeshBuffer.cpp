/*
 * Owns one vertex and one index container, created by the constructor for the requested types and
 * replaceable later, and derives its box from the vertex positions.
 */
#include "engine/scene/CDynamicMeshBuffer.h"

#include "engine/scene/CIndexBuffer.h"
#include "engine/scene/CVertexBuffer.h"
#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

CDynamicMeshBuffer::CDynamicMeshBuffer(video::E_VERTEX_TYPE vertexType,
                                       video::E_INDEX_TYPE indexType)
    : VertexBuffer(VIZ_NEW CVertexBuffer(vertexType)), IndexBuffer(VIZ_NEW CIndexBuffer(indexType))
{}

CDynamicMeshBuffer::~CDynamicMeshBuffer()
{
    // The setters accept null, so either container may be absent by now.
    if (VertexBuffer)
        VertexBuffer->drop();
    if (IndexBuffer)
        IndexBuffer->drop();
}

void CDynamicMeshBuffer::recalculateBoundingBox()
{
    // Resets the box on failure so that no stale one remains.
    if (!boxOfPositions(this, BoundingBox))
        BoundingBox.reset(0, 0, 0);
}

void CDynamicMeshBuffer::setVertexBuffer(IVertexBuffer* vertexBuffer)
{
    exchangeReference(VertexBuffer, vertexBuffer);
}

void CDynamicMeshBuffer::setIndexBuffer(IIndexBuffer* indexBuffer)
{
    exchangeReference(IndexBuffer, indexBuffer);
}

} // namespace scene
} // namespace viz
