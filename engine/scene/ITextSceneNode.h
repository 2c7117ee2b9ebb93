#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/scene/IText.h"

namespace viz
{
namespace scene
{

//! A node that shows a text at its position.
class ITextSceneNode : public IText, public ISceneNode
{
public:
    explicit ITextSceneNode(s32 id, const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(id, position)
    {}
    ~ITextSceneNode() override {}
};

} // namespace scene
} // namespace viz
