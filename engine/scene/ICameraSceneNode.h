#pragma once

#include "engine/IEventReceiver.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/SViewFrustum.h"

namespace viz
{
namespace scene
{

//! A camera: view and projection matrices and the frustum derived from them.
class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
    ICameraSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
                     const core::vector3df& scale)
        : ISceneNode(id, position, rotation, scale), IsOrthogonal(false)
    {}

    //! Used as given, without the orientation transform.
    virtual void setProjectionMatrix(const core::matrix4& projection,
                                     bool isOrthogonal = false) = 0;
    virtual const core::matrix4& getProjectionMatrix() const = 0;
    virtual const core::matrix4& getViewMatrix() const = 0;
    //! Hands the event to the animators that take events; true when one absorbed it.
    bool OnEvent(const SEvent& event) override = 0;
    //! The look-at point in world coordinates.
    virtual void setTarget(const core::vector3df& pos) = 0;
    virtual const core::vector3df& getTarget() const = 0;
    //! The node a camera follows; none here.
    virtual const ISceneNode* getTargetNode() const { return nullptr; }
    virtual ISceneNode* getTargetNode() { return nullptr; }
    virtual void setUpVector(const core::vector3df& pos) = 0;
    virtual const core::vector3df& getUpVector() const = 0;
    virtual f32 getNearValue() const = 0;
    virtual f32 getFarValue() const = 0;
    virtual f32 getAspectRatio() const = 0;
    virtual f32 getFOV() const = 0;
    virtual void setNearValue(f32 zn) = 0;
    virtual void setFarValue(f32 zf) = 0;
    virtual void setAspectRatio(f32 aspect) = 0;
    virtual void setFOV(f32 fovy) = 0;
    virtual const SViewFrustum* getViewFrustum() const = 0;
    virtual void setInputReceiverEnabled(bool enabled) = 0;
    virtual bool isInputReceiverEnabled() const = 0;
    virtual bool isOrthogonal() const { return IsOrthogonal; }

protected:
    bool IsOrthogonal;
};

} // namespace scene
} // namespace viz
