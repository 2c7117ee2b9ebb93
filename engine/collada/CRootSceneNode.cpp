/*
 * Runs the root of a loaded scene through two per-frame calls, steered by AnimationMode. Mode 1
 * animates in OnAnimate; mode 0 puts this off to OnRegisterSceneNode, which culls first and then
 * animates with the time kept in LastTime, so OnAnimate has to run earlier in the frame. Any other
 * mode registers the scene without calling CSceneNode::OnAnimate.
 */
#include "engine/collada/CRootSceneNode.h"

#include "engine/collada/CResFile.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "engine/scene/ISceneManager.h"

namespace viz
{
namespace collada
{

CRootSceneNode::CRootSceneNode(const CColladaDatabase& database)
    : IRootSceneNode(database), CSceneNode(database, SNode()), SkinsAttached(false),
      AnimationMode(1), LastTime(0)
{
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

void CRootSceneNode::addSkinnedMesh(scene::CColladaSkinnedMesh* mesh)
{
    IRootSceneNode::addSkinnedMesh(mesh);
    if (mesh && SkinsAttached)
        mesh->attach(this);
}

const c8* CRootSceneNode::getUID() const
{
    const CResFile* file = CSceneNode::Database.getResFile();
    return file ? file->getPath().c_str() : "";
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    CSceneNode::serializeAttributes(out, options);
    if (out)
        out->addString("Source", getUID());
}

void CRootSceneNode::OnAnimate(u32 timeMs)
{
    LastTime = timeMs;
    if (AnimationMode == 1)
        CSceneNode::OnAnimate(timeMs);
    else
        updateAbsolutePosition(false);
}

void CRootSceneNode::OnRegisterSceneNode()
{
    if (AnimationMode != 0) {
        CSceneNode::OnRegisterSceneNode();
        return;
    }
    // A copy, because transformBox changes its argument and BoundingBox must stay in the root's
    // own space for the next frame.
    core::aabbox3df box = BoundingBox;
    AbsoluteTransformation.transformBox(box);
    if (SceneManager && SceneManager->isCulled(box, scene::EAC_FRUSTUM_BOX))
        return;
    // Animated before registering, so that the nodes register with this frame's transforms.
    CSceneNode::OnAnimate(LastTime);
    CSceneNode::OnRegisterSceneNode();
}

} // namespace collada
} // namespace viz
