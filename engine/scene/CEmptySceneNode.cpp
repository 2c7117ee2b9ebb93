/*
 * A node without geometry, whose copy can be placed under another parent and manager.
 */
#include "engine/scene/CEmptySceneNode.h"

namespace viz
{
namespace scene
{

CEmptySceneNode::CEmptySceneNode(s32 id)
    : ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1))
{}

CEmptySceneNode::CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id)
    : ISceneNode(parent, manager, id, core::vector3df(0, 0, 0), core::quaternion(),
                 core::vector3df(1, 1, 1))
{}

ISceneNode* CEmptySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    CEmptySceneNode* copy = new CEmptySceneNode(newParent, newManager, ID);
    copy->setAutomaticCulling(EAC_OFF);
    copy->cloneMembers(this);
    copy->Box = Box;
    // Tested after the fallback to this node's parent, so a null argument can still end here. The
    // parent keeps the copy alive, which makes the returned pointer borrowed.
    if (newParent)
        copy->drop();
    return copy;
}

} // namespace scene
} // namespace viz
