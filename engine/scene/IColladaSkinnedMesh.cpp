/*
 * Ends a skinned buffer's loan of driver storage after a draw, restoring the skinning switch to
 * the state it was found in.
 */
#include "engine/scene/IColladaSkinnedMesh.h"

#include "engine/scene/IMeshBuffer.h"

namespace viz
{
namespace scene
{

void IColladaSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 buffer)
{
    const bool wasEnabled = SkinningEnabled;
    if (!wasEnabled)
        setIsSkinningEnabled(true);
    // Looked up only after skinning is on, since the switch is virtual and a subclass may select
    // its buffers by it.
    IMeshBuffer* mb = getMeshBuffer(buffer);
    // The cast holds only for component arrays; for other layouts getVertices points at the
    // vertices themselves.
    if (mb && mb->getVertexType() == video::EVT_COMPONENT_ARRAYS)
        giveBackStorage(driver, *static_cast<video::S3DVertexComponentArrays*>(mb->getVertices()),
                        mb->getVertexIndexStart());
    ProcessBufferInUse = false;
    if (!wasEnabled)
        setIsSkinningEnabled(false);
}

} // namespace scene
} // namespace viz
