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

    //! Takes the tracked node's absolute position as target, then draws as a camera.
    void render(void* renderData) override;

private:
    const ISceneNode* TrackedNode;
};

} // namespace scene
} // namespace viz
