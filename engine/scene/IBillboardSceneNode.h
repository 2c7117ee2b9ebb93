#pragma once

#include "engine/scene/IBillboard.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

//! A node showing a billboard that always faces the active camera.
class IBillboardSceneNode : public IBillboard, public ISceneNode
{
public:
    explicit IBillboardSceneNode(s32 id, const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(id, position)
    {}
    ~IBillboardSceneNode() override {}
};

} // namespace scene
} // namespace viz
