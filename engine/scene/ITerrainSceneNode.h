#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/core/vizArray.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

class IMeshBuffer;

//! A terrain drawn in square patches, each at its own level of detail.
class ITerrainSceneNode : public ISceneNode
{
public:
    using ISceneNode::getBoundingBox;
    using ISceneNode::ISceneNode;

    //! The mesh buffer holding every vertex of the terrain; null before a height map.
    virtual IMeshBuffer* getRenderBuffer() = 0;

    //! The number of patches along each side.
    virtual s32 getPatchCount() const = 0;

    //! The box of one patch.
    virtual const core::aabbox3df& getBoundingBox(s32 patchX, s32 patchZ) const = 0;

    //! Fills indices with the patch's triangle-list vertex indices at the level of detail
    //! and answers their number.
    virtual s32 getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ,
                                   s32 LOD = 0) = 0;
};

} // namespace scene
} // namespace viz
