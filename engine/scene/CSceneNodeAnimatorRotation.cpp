/*
 * Adds a fixed quaternion to a node's rotation in proportion to the time passed since the last
 * applied step. LastTime links the calls: it begins at the start time and moves on after a step,
 * and createClone hands it over so that the copy continues from the same moment.
 */
#include "engine/scene/CSceneNodeAnimatorRotation.h"

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

CSceneNodeAnimatorRotation::CSceneNodeAnimatorRotation(u32 startTime,
                                                       const core::quaternion& rotation)
    : Rotation(rotation), LastTime(startTime)
{}

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    const u32 elapsed = timeMs - LastTime;
    if (elapsed == 0)
        return;
    // The fraction is kept, so the speed does not depend on the frame rate: 25 ms give 2.5 steps,
    // and two calls 5 ms apart add up to one.
    const f32 steps = static_cast<f32>(elapsed) / 10.0f;
    core::quaternion r = node->getRotation();
    r.X += Rotation.X * steps;
    r.Y += Rotation.Y * steps;
    r.Z += Rotation.Z * steps;
    r.W += Rotation.W * steps;
    node->setRotation(r);
    LastTime = timeMs;
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out,
                                                     io::SAttributeReadWriteOptions*) const
{
    out->addQuaternion("Rotation", Rotation);
}

void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in,
                                                       io::SAttributeReadWriteOptions*)
{
    Rotation = in->getAttributeAsQuaternion("Rotation");
}

ISceneNodeAnimator* CSceneNodeAnimatorRotation::createClone()
{
    return VIZ_NEW CSceneNodeAnimatorRotation(LastTime, Rotation);
}

} // namespace scene
} // namespace viz
