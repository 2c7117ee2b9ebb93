#pragma once

#include "engine/core/quaternion.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace scene
{

//! Turns a node steadily: adds a quaternion to its rotation for every 10 ms.
class CSceneNodeAnimatorRotation : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorRotation(u32 startTime, const core::quaternion& rotation);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_ROTATION; }
    ISceneNodeAnimator* createClone() override;

private:
    core::quaternion Rotation;
    u32 LastTime;
};

} // namespace scene
} // namespace viz
