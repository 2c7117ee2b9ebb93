#pragma once

#include "engine/scene/CColladaMeshSceneNode.h"

namespace viz
{
namespace collada
{

/*! Draws a skinned mesh. Skinned vertices are already in world space, so while skinning is on
    the buffers are drawn with the identity world transformation and the node's box is the
    mesh's. With skinning off the undeformed source is drawn where the node and the bind shape
    place it. */
class CSkinnedMeshSceneNode : public scene::CColladaMeshSceneNode
{
public:
    //! Culls by the frustum box.
    CSkinnedMeshSceneNode(scene::IColladaMesh* mesh, IRootSceneNode* root, const SNode& record,
                          s32 id, const core::vector3df& position = core::vector3df(0, 0, 0),
                          const core::quaternion& rotation = core::quaternion(),
                          const core::vector3df& scale = core::vector3df(1, 1, 1));

    scene::ESCENE_NODE_TYPE getType() const override;
    //! The mesh's box, which is in world space.
    const core::aabbox3df& getTransformedBoundingBox() const override { return getBoundingBox(); }
    void render(void* renderData) override;
};

} // namespace collada
} // namespace viz
