#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/video/SLight.h"

namespace viz
{
namespace scene
{

//! A node that places one dynamic light in the scene.
class ILightSceneNode : public ISceneNode
{
public:
    ILightSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
                    const core::vector3df& scale)
        : ISceneNode(id, position, rotation, scale)
    {}

    //! Copies the record; the next recalculation follows the node again.
    virtual void setLightData(const video::SLight& light) = 0;
    virtual const video::SLight& getLightData() const = 0;
    virtual video::SLight& getLightData() = 0;
};

} // namespace scene
} // namespace viz
