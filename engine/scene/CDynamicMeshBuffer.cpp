#include "engine/scene/CDynamicMeshBuffer.h"

#include "engine/scene/CIndexBuffer.h"
#include "engine/scene/CVertexBuffer.h"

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
    if (VertexBuffer)
        VertexBuffer->drop();
    if (IndexBuffer)
        IndexBuffer->drop();
}

void CDynamicMeshBuffer::recalculateBoundingBox()
{
    const u32 count = getVertexCount();
    if (!count) {
        BoundingBox.reset(0, 0, 0);
        return;
    }
    BoundingBox.reset(getPosition(0));
    for (u32 i = 1; i < count; ++i)
        BoundingBox.addInternalPoint(getPosition(i));
}

void CDynamicMeshBuffer::setVertexBuffer(IVertexBuffer* vertexBuffer)
{
    if (vertexBuffer)
        vertexBuffer->grab();
    if (VertexBuffer)
        VertexBuffer->drop();
    VertexBuffer = vertexBuffer;
}

void CDynamicMeshBuffer::setIndexBuffer(IIndexBuffer* indexBuffer)
{
    if (indexBuffer)
        indexBuffer->grab();
    if (IndexBuffer)
        IndexBuffer->drop();
    IndexBuffer = indexBuffer;
}

} // namespace scene
} // namespace viz
