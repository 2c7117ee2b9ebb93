/*
 * Looks up single vertices by passing the arrays and the buffer's vertex range to shared scene
 * helpers, with each const accessor forwarding to its non-const twin so that the lookup is written
 * once.
 */
#include "engine/collada/CLentStorageMeshBuffer.h"

namespace viz
{
namespace collada
{

const core::vector3d<f32>& CLentStorageMeshBuffer::getPosition(u32 i) const
{
    // The cast selects the non-const overload; without it this method would call itself without
    // end.
    return const_cast<CLentStorageMeshBuffer*>(this)->getPosition(i);
}

core::vector3d<f32>& CLentStorageMeshBuffer::getPosition(u32 i)
{
    return scene::positionAt(Arrays, i, getVertexIndexStart(), getVertexIndexEnd());
}

const core::vector3d<f32>& CLentStorageMeshBuffer::getNormal(u32 i) const
{
    return const_cast<CLentStorageMeshBuffer*>(this)->getNormal(i);
}

core::vector3d<f32>& CLentStorageMeshBuffer::getNormal(u32 i)
{
    return scene::normalAt(Arrays, i, getVertexIndexStart(), getVertexIndexEnd());
}

const core::vector2d<f32>& CLentStorageMeshBuffer::getTCoords(u32 i, u32 set) const
{
    return const_cast<CLentStorageMeshBuffer*>(this)->getTCoords(i, set);
}

core::vector2d<f32>& CLentStorageMeshBuffer::getTCoords(u32 i, u32 set)
{
    return scene::tcoordsAt(Arrays, i, set, getVertexIndexStart(), getVertexIndexEnd());
}

} // namespace collada
} // namespace viz
