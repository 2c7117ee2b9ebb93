#pragma once

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

class IMesh;

//! A node that shows a static mesh.
class IMeshSceneNode : public ISceneNode
{
public:
    explicit IMeshSceneNode(s32 id, const core::vector3df& position = core::vector3df(0, 0, 0),
                            const core::quaternion& rotation = core::quaternion(),
                            const core::vector3df& scale = core::vector3df(1, 1, 1))
        : ISceneNode(id, position, rotation, scale)
    {}

    virtual void setMesh(IMesh* mesh) = 0;
    virtual IMesh* getMesh() = 0;
    //! With read-only materials the node draws with the mesh buffers' own.
    virtual void setReadOnlyMaterials(bool readonly) = 0;
    virtual bool isReadOnlyMaterials() const = 0;
};

} // namespace scene
} // namespace viz
