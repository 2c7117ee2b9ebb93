#pragma once

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

//! A node driven by an explicit relative transformation matrix.
class IDummyTransformationSceneNode : public ISceneNode
{
public:
    explicit IDummyTransformationSceneNode(s32 id)
        : ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1))
    {}

    //! The stored matrix; writing through it does not move the node.
    virtual core::matrix4& getRelativeTransformationMatrix() = 0;
    //! Stores the matrix and takes the node's position, rotation and scale from it.
    virtual void setRelativeTransformationMatrix(const core::matrix4& mat) = 0;
};

} // namespace scene
} // namespace viz
