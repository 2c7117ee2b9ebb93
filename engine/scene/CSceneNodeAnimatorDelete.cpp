/*
 * Queues a node for deletion on the first animated frame later than a fixed point in time, unless
 * the scene parameters mark an editor.
 */
#include "engine/scene/CSceneNodeAnimatorDelete.h"

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"

namespace viz
{
namespace scene
{

CSceneNodeAnimatorDelete::CSceneNodeAnimatorDelete(ISceneManager* manager, u32 deletionTime)
    : DeleteTime(deletionTime), SceneManager(manager)
{}

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, u32 timeMs)
{
    // DeleteTime is compared directly with timeMs, so it is a moment on that clock and not a
    // duration.
    if (!node || !SceneManager || timeMs <= DeleteTime)
        return;
    io::IAttributes* parameters = SceneManager->getParameters();
    if (parameters && parameters->getAttributeAsBool("VIZ_Editor"))
        return;
    SceneManager->addToDeletionQueue(node);
}

ISceneNodeAnimator* CSceneNodeAnimatorDelete::createClone()
{
    return VIZ_NEW CSceneNodeAnimatorDelete(SceneManager, DeleteTime);
}

} // namespace scene
} // namespace viz
