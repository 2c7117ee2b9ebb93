#pragma once

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

//! A grouping node that draws nothing: its children follow its transformation.
class CEmptySceneNode : public ISceneNode
{
public:
    //! Detached; the creator adds it to a parent.
    explicit CEmptySceneNode(s32 id);

    void render(void* /*renderData*/) override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_EMPTY; }

    /*! A copy under newParent (this node's parent when null) in newManager (this node's
        when null). With a parent the parent holds the only reference; otherwise the caller
        does. */
    virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);
    using ISceneNode::clone;

protected:
    CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id);

    core::aabbox3df Box;
};

} // namespace scene
} // namespace viz
