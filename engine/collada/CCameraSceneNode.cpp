/*
 * Sets up a camera from a file record and aims it each time it registers while visible. The
 * constructor fixes the up vector and projection; setTargetNode may later give a node to follow,
 * which is held by reference until it is replaced or the camera is destroyed.
 */
#include "engine/collada/CCameraSceneNode.h"

#include <cmath>

namespace viz
{
namespace collada
{

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, const SCamera& record)
    : scene::CCameraSceneNode(-1, core::vector3df(0.f, 0.f, 0.f), core::vector3df(0.f, 0.f, 100.f)),
      IObject(database), Record(record), TargetNode(nullptr)
{
    setId(record.getName());
    switch (database.getRoot().getUpAxis()) {
    case 0:
        setUpVector(core::vector3df(1.f, 0.f, 0.f));
        break;
    case 1:
        setUpVector(core::vector3df(0.f, 1.f, 0.f));
        break;
    case 2:
        setUpVector(core::vector3df(0.f, 0.f, 1.f));
        break;
    default:
        break;
    }

    const f32 aspect = record.getAspect();
    if (record.getProjection() == 0) {
        const f32 halfAngle = record.getXFovOrMag() * 0.017453292f * 0.5f;
        // The horizontal angle becomes a vertical one: 90 degrees with aspect 2 gives 2 * atan(1 /
        // 2), about 53 degrees.
        setFOV(static_cast<f32>(2.0 * std::atan(std::tan(static_cast<f64>(halfAngle)) / aspect)));
    } else {
        IsOrthogonal = true;
        setAspectRatio(aspect);
        setMAG(record.getXFovOrMag() / aspect);
    }
}

CCameraSceneNode::~CCameraSceneNode()
{
    setTargetNode(nullptr);
}

void CCameraSceneNode::setTargetNode(scene::ISceneNode* target)
{
    // Grabbing first keeps the node alive when the same target is set again.
    if (target)
        target->grab();
    if (TargetNode)
        TargetNode->drop();
    TargetNode = target;
}

void CCameraSceneNode::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    if (TargetNode) {
        setTarget(TargetNode->getAbsolutePosition());
        updateAbsolutePosition(false);
    } else {
        // A point 100 units along the local -Z axis, taken to world space.
        core::vector3df ahead(0.f, 0.f, -100.f);
        getAbsoluteTransformation().transformVect(ahead);
        setTarget(ahead);
    }
    scene::CCameraSceneNode::OnRegisterSceneNode();
}

} // namespace collada
} // namespace viz
