/*
 * Computes a node's place on a line directly from the time elapsed since StartTime.
 * recalculateDirection prepares a unit direction and a speed, and animateNode multiplies them by
 * the time into the current pass. Those derived values depend on Start, End and TimeForWay, so
 * they are renewed after construction and after loading.
 */
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"

#include <cmath>

#include "engine/VizMemory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3df& startPoint,
                                                             const core::vector3df& endPoint,
                                                             u32 timeForWay, bool loop,
                                                             u32 startTime)
    : Start(startPoint), End(endPoint), WayLength(0.0f), TimeFactor(0.0f), StartTime(startTime),
      TimeForWay(timeForWay), Loop(loop)
{
    recalculateDirection();
}

void CSceneNodeAnimatorFlyStraight::recalculateDirection()
{
    Vector = End - Start;
    // The length is taken before normalizing, which would lose it. A way of 100 units in 2000 ms
    // gives a factor of 0.05 units per millisecond.
    WayLength = Vector.getLength();
    Vector.normalize();
    // A way without time is over at once; its factor is never used.
    TimeFactor = TimeForWay ? WayLength / static_cast<f32>(TimeForWay) : 0.0f;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    const u32 t = timeMs - StartTime;
    // The end point is the default, so a finished single flight rests exactly on End without
    // rounding error.
    core::vector3df position = End;
    // A looping way of no time has no phase either: the node stays at the end.
    if (TimeForWay != 0 && (Loop || t < TimeForWay)) {
        // In a loop of 2000 ms, t = 4500 gives phase 500, or 25 units at factor 0.05. At t = 2000
        // the phase is 0, so the node jumps back to Start.
        const f32 phase = static_cast<f32>(std::fmod(
            static_cast<f64>(static_cast<f32>(t)), static_cast<f64>(static_cast<f32>(TimeForWay))));
        position = Start + Vector * (phase * TimeFactor);
    }
    node->setPosition(position);
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out,
                                                        io::SAttributeReadWriteOptions*) const
{
    out->addVector3d("Start", Start);
    out->addVector3d("End", End);
    out->addInt("TimeForWay", static_cast<s32>(TimeForWay));
    out->addBool("Loop", Loop);
}

void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions*)
{
    Start = in->getAttributeAsVector3d("Start");
    End = in->getAttributeAsVector3d("End");
    TimeForWay = static_cast<u32>(in->getAttributeAsInt("TimeForWay"));
    Loop = in->getAttributeAsBool("Loop");
    recalculateDirection();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyStraight::createClone()
{
    // Sharing the start time keeps the clone in step with this animator.
    return VIZ_NEW CSceneNodeAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime);
}

} // namespace scene
} // namespace viz
