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
    if (VertexBuffer)
        VertexBuffer->drop();
    if (IndexBuffer)
        IndexBuffer->drop();
}

void CDynamicMeshBuffer::recalculateBoundingBox()
{
    if (!boxOfPositions(this, BoundingBox))
        BoundingBox.reset(0, 0, 0);
}

namespace
{

// Grabs the new container before the old one goes, so that storing the same
// one again keeps it.
template <class T> void hold(T*& slot, T* container)
{
    if (container)
        container->grab();
    if (slot)
        slot->drop();
    slot = container;
}

} // namespace

void CDynamicMeshBuffer::setVertexBuffer(IVertexBuffer* vertexBuffer)
{
    hold(VertexBuffer, vertexBuffer);
}

void CDynamicMeshBuffer::setIndexBuffer(IIndexBuffer* indexBuffer)
{
    hold(IndexBuffer, indexBuffer);
}

} // namespace scene
} // namespace viz
