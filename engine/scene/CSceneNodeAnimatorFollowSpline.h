#pragma once

#include "engine/core/vector3d.h"
#include "engine/core/vizArray.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace scene
{

//! Flies a node along a closed Hermite spline through control points; with a
//! tightness of 0.5 it is a Catmull-Rom spline.
class CSceneNodeAnimatorFollowSpline : public ISceneNodeAnimator
{
public:
    //! speed is in control points per second.
    CSceneNodeAnimatorFollowSpline(u32 startTime, const core::array<core::vector3df>& points,
                                   f32 speed = 1.0f, f32 tightness = 0.5f);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FOLLOW_SPLINE; }
    ISceneNodeAnimator* createClone() override;

private:
    core::array<core::vector3df> Points;
    f32 Speed;
    f32 Tightness;
    u32 StartTime;
};

} // namespace scene
} // namespace viz
