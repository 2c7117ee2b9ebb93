#include "engine/collada/CMeshBufferProxy.h"

#include "engine/scene/meshUtil.h"

namespace viz
{
namespace collada
{

CMeshBufferProxy::CMeshBufferProxy(scene::IMeshBuffer* source, const core::aabbox3d<f32>* box)
    : Source(source), Box(box)
{
    Arrays.assign(source->getVertices(), source->getVertexType());
}

const core::vector3d<f32>& CMeshBufferProxy::getPosition(u32 i) const
{
    return const_cast<CMeshBufferProxy*>(this)->getPosition(i);
}

core::vector3d<f32>& CMeshBufferProxy::getPosition(u32 i)
{
    return scene::positionAt(Arrays, i, getVertexIndexStart(), getVertexIndexEnd());
}

const core::vector3d<f32>& CMeshBufferProxy::getNormal(u32 i) const
{
    return const_cast<CMeshBufferProxy*>(this)->getNormal(i);
}

core::vector3d<f32>& CMeshBufferProxy::getNormal(u32 i)
{
    return scene::normalAt(Arrays, i, getVertexIndexStart(), getVertexIndexEnd());
}

const core::vector2d<f32>& CMeshBufferProxy::getTCoords(u32 i, u32 set) const
{
    return const_cast<CMeshBufferProxy*>(this)->getTCoords(i, set);
}

core::vector2d<f32>& CMeshBufferProxy::getTCoords(u32 i, u32 set)
{
    return scene::tcoordsAt(Arrays, i, set, getVertexIndexStart(), getVertexIndexEnd());
}

} // namespace collada
} // namespace viz
