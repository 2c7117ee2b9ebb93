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
    return scene::floatComponentAt<core::vector3d<f32>>(Arrays.Position.Type, Arrays.Position.Data,
                                                        Arrays.Position.Stride, i,
                                                        getVertexIndexStart(), getVertexIndexEnd());
}

const core::vector3d<f32>& CMeshBufferProxy::getNormal(u32 i) const
{
    return const_cast<CMeshBufferProxy*>(this)->getNormal(i);
}

core::vector3d<f32>& CMeshBufferProxy::getNormal(u32 i)
{
    return scene::floatComponentAt<core::vector3d<f32>>(Arrays.Normal.Type, Arrays.Normal.Data,
                                                        Arrays.Normal.Stride, i,
                                                        getVertexIndexStart(), getVertexIndexEnd());
}

const core::vector2d<f32>& CMeshBufferProxy::getTCoords(u32 i, u32 set) const
{
    return const_cast<CMeshBufferProxy*>(this)->getTCoords(i, set);
}

core::vector2d<f32>& CMeshBufferProxy::getTCoords(u32 i, u32 set)
{
    const video::S3DVertexComponentArrays::STexCoordComponent& t =
        Arrays.TexCoord[set < 2 ? set : 0];
    return scene::floatComponentAt<core::vector2d<f32>>(t.Type, set < 2 ? t.Data : nullptr,
                                                        t.Stride, i, getVertexIndexStart(),
                                                        getVertexIndexEnd());
}

} // namespace collada
} // namespace viz
