/*
 * Places a node on a circle as a direct function of time, so skipped frames cause no drift. init
 * derives two perpendicular unit vectors in the circle's plane from Direction, and animateNode
 * mixes them by cosine and sine. init has to run again whenever Direction changes, as the
 * constructor and deserializeAttributes do.
 */
#include "engine/scene/CSceneNodeAnimatorFlyCircle.h"

#include <cmath>

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(u32 startTime,
                                                         const core::vector3df& center, f32 radius,
                                                         f32 speed,
                                                         const core::vector3df& direction)
    : Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(startTime)
{
    init();
}

void CSceneNodeAnimatorFlyCircle::init()
{
    Direction.normalize();
    // The helper must not be parallel to the direction, or the cross product would vanish. For
    // direction (0, 1, 0) VecV becomes (0, 0, -1) and VecU (-1, 0, 0), so angle 0 lies at the
    // centre minus the radius along X.
    const core::vector3df helper =
        Direction.Y != 0.0f ? core::vector3df(50, 0, 0) : core::vector3df(0, 50, 0);
    VecV = Direction.crossProduct(helper);
    VecV.normalize();
    VecU = Direction.crossProduct(VecV);
    VecU.normalize();
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    // At a speed of 0.001 a full circle takes about 6283 ms.
    const f32 angle = static_cast<f32>(timeMs - StartTime) * Speed;
    node->setPosition(Center + (VecU * std::cos(angle) + VecV * std::sin(angle)) * Radius);
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out,
                                                      io::SAttributeReadWriteOptions*) const
{
    out->addVector3d("Center", Center);
    out->addFloat("Radius", Radius);
    out->addFloat("Speed", Speed);
    out->addVector3d("Direction", Direction);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in,
                                                        io::SAttributeReadWriteOptions*)
{
    Center = in->getAttributeAsVector3d("Center");
    Radius = in->getAttributeAsFloat("Radius");
    Speed = in->getAttributeAsFloat("Speed");
    Direction = in->getAttributeAsVector3d("Direction");
    // The start time is not among the saved attributes, so the angle is counted from time 0 after
    // loading.
    StartTime = 0;
    // A zero direction spans no plane, so the Y axis takes its place before init runs.
    if (Direction == core::vector3df(0, 0, 0))
        Direction.set(0, 1, 0);
    init();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyCircle::createClone()
{
    return VIZ_NEW CSceneNodeAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

} // namespace scene
} // namespace viz
