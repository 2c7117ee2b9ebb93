#pragma once

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

class IMesh;

//! Stencil shadow volumes of its parent's mesh, one per shadow-casting light in range.
class IShadowVolumeSceneNode : public ISceneNode
{
public:
    IShadowVolumeSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id)
        : ISceneNode(parent, manager, id)
    {}

    //! The mesh whose volumes are built; null allowed. Takes effect at the next update.
    virtual void setShadowMesh(const IMesh* mesh) = 0;
    //! Rebuilds the volumes for the driver's dynamic lights.
    virtual void updateShadowVolumes() = 0;
};

} // namespace scene
} // namespace viz
