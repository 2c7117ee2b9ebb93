/*
 * Declares an animator that stores a line by its end points and duration, along with values
 * derived from them so that each frame needs little arithmetic.
 */
#pragma once

#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace scene
{

//! Flies a node along a straight line in a given time, once or over and over.
class CSceneNodeAnimatorFlyStraight : public ISceneNodeAnimator
{
public:
    // startTime is on the same clock as the timeMs given to animateNode; timeForWay is in those
    // same units.
    CSceneNodeAnimatorFlyStraight(const core::vector3df& startPoint,
                                  const core::vector3df& endPoint, u32 timeForWay, bool loop,
                                  u32 startTime);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_STRAIGHT; }
    ISceneNodeAnimator* createClone() override;

private:
    // Must follow each change to Start, End or TimeForWay, or the derived fields go stale.
    void recalculateDirection();

    core::vector3df Start;
    core::vector3df End;
    // Unit direction from Start to End.
    core::vector3df Vector;
    f32 WayLength;
    // Distance covered per millisecond, 0 when TimeForWay is 0.
    f32 TimeFactor;
    u32 StartTime;
    u32 TimeForWay;
    bool Loop;
};

} // namespace scene
} // namespace viz
