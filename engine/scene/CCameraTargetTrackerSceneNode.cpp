#include "engine/scene/CCameraTargetTrackerSceneNode.h"

namespace viz
{
namespace scene
{

CCameraTargetTrackerSceneNode::CCameraTargetTrackerSceneNode(s32 id,
                                                             const core::vector3df& position,
                                                             const ISceneNode* trackedNode)
    : CCameraSceneNode(id, position, core::vector3df(0, 0, 100)), TrackedNode(trackedNode)
{
    if (TrackedNode)
        TrackedNode->grab();
}

CCameraTargetTrackerSceneNode::~CCameraTargetTrackerSceneNode()
{
    if (TrackedNode)
        TrackedNode->drop();
}

void CCameraTargetTrackerSceneNode::render(void* renderData)
{
    if (TrackedNode)
        setTarget(TrackedNode->getAbsolutePosition());
    CCameraSceneNode::render(renderData);
}

} // namespace scene
} // namespace viz
