/*
 * Chooses the world transformation for one buffer of a mesh that may be skinned, then hands the
 * buffer to drawBuffer. The choice depends on whether skinning is on, whether the process buffer
 * is in use and whether the bind shape differs from the identity, and it is made anew on each
 * call.
 */
#include "engine/collada/CSkinnedMeshSceneNode.h"

#include <cstdint>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace collada
{

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(scene::IColladaMesh* mesh, IRootSceneNode* root,
                                             const SNode& record, s32 id,
                                             const core::vector3df& position,
                                             const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : CColladaMeshSceneNode(mesh, root, record, id, position, rotation, scale)
{
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

scene::ESCENE_NODE_TYPE CSkinnedMeshSceneNode::getType() const
{
    return ESNT_COLLADA_SKIN;
}

void CSkinnedMeshSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    // renderData carries the buffer index plus one, so that null can mean no buffer: 1 draws
    // buffer 0, 3 draws buffer 2.
    const uintptr_t data = reinterpret_cast<uintptr_t>(renderData);
    if (!driver || !Mesh || data == 0)
        return;
    const scene::E_COLLADA_MESH_TYPE type = Mesh->getType();
    const bool skinned = type == scene::ECMT_SKINNED || type == scene::ECMT_MODULAR_SKINNED;
    const bool skinning =
        skinned && static_cast<scene::IColladaSkinnedMesh*>(Mesh)->isSkinningEnabled();
    // A process buffer in use is drawn with the identity too, but with drawBuffer's last argument
    // false.
    if (skinning || Mesh->ProcessBufferInUse) {
        driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    } else if (type == scene::ECMT_SKINNED &&
               !static_cast<scene::CColladaSkinnedMesh*>(Mesh)->isBindShapeIdentity()) {
        // Only an ECMT_SKINNED mesh is cast to CColladaSkinnedMesh for its bind shape; a modular
        // one with skinning off takes the node's transformation alone.
        core::matrix4 world;
        core::multiplyAffine(world, AbsoluteTransformation,
                             static_cast<scene::CColladaSkinnedMesh*>(Mesh)->getBindShapeMatrix());
        driver->setTransform(video::ETS_WORLD, world);
    } else {
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    }
    drawBuffer(driver, static_cast<u32>(data - 1), skinning && !Mesh->ProcessBufferInUse);
}

} // namespace collada
} // namespace viz
