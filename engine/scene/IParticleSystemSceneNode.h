#pragma once

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

//! A node that emits and draws particles.
class IParticleSystemSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;
};

} // namespace scene
} // namespace viz
