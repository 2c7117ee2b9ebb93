#pragma once

#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace scene
{

//! Orbits a camera about its target: mouse buttons rotate, zoom and pan.
class ISceneNodeAnimatorCameraMaya : public ISceneNodeAnimator
{
public:
    //! The translation speed.
    virtual f32 getMoveSpeed() const = 0;
    virtual void setMoveSpeed(f32 moveSpeed) = 0;
    virtual f32 getRotateSpeed() const = 0;
    virtual void setRotateSpeed(f32 rotateSpeed) = 0;
    virtual f32 getZoomSpeed() const = 0;
    virtual void setZoomSpeed(f32 zoomSpeed) = 0;
};

} // namespace scene
} // namespace viz
