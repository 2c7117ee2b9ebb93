#pragma once

#include "engine/scene/CCameraSceneNode.h"

namespace viz
{
namespace scene
{

//! A camera that looks at the absolute position of a tracked node whenever it is drawn.
class CCameraTargetTrackerSceneNode : public CCameraSceneNode
{
public:
    //! The tracked node is grabbed when not null. Detached.
    CCameraTargetTrackerSceneNode(s32 id, const core::vector3df& position,
                                  const ISceneNode* trackedNode);
    ~CCameraTargetTrackerSceneNode() override;

    /*! Takes the tracked node's absolute position as target and turns the node's rotation
        towards it, then draws as a camera; the view follows from the next frame. */
    void render(void* renderData) override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA_TARGET_TRACKER; }
    //! Not grabbed for the caller; there is no setter.
    const ISceneNode* getTargetNode() const override { return TrackedNode; }
    ISceneNode* getTargetNode() override { return TrackedNode; }

private:
    ISceneNode* TrackedNode;
};

} // namespace scene
} // namespace viz
