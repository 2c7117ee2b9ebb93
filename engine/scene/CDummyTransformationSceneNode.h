#pragma once

#include "engine/scene/IDummyTransformationSceneNode.h"

namespace viz
{
namespace scene
{

//! Draws nothing; a transformation that arrives as a matrix drives its subtree.
class CDummyTransformationSceneNode : public IDummyTransformationSceneNode
{
public:
    //! Detached, with culling off.
    explicit CDummyTransformationSceneNode(s32 id);

    void render(void* /*renderData*/) override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_DUMMY_TRANSFORMATION; }
    //! A parentless copy, one reference for the caller.
    ISceneNode* clone() override;

    core::matrix4& getRelativeTransformationMatrix() override
    {
        return RelativeTransformationMatrix;
    }
    void setRelativeTransformationMatrix(const core::matrix4& mat) override;

protected:
    core::matrix4 RelativeTransformationMatrix;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace viz
