#pragma once

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimatorCameraMaya.h"

namespace viz
{
namespace gui
{
class ICursorControl;
}

namespace scene
{

class ICameraSceneNode;

/*! The orbit camera animator: the left button rotates the camera about its target, the
    middle button (or left and right together) changes its distance, the right button
    shifts the target in the view plane. Each drag shows live and is kept on release.
    Acts on camera nodes only. */
class CSceneNodeAnimatorCameraMaya : public ISceneNodeAnimatorCameraMaya
{
public:
    CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, f32 rotateSpeed = -1500.0f,
                                 f32 zoomSpeed = 200.0f, f32 translationSpeed = 1500.0f);
    ~CSceneNodeAnimatorCameraMaya() override;

    //! The time is not used: the drags follow the mouse.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    ISceneNodeAnimator* createClone() override;
    bool isEventReceiverEnabled() const override { return true; }
    bool OnEvent(const SEvent& event) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_MAYA; }

    f32 getMoveSpeed() const override { return TranslateSpeed; }
    void setMoveSpeed(f32 moveSpeed) override { TranslateSpeed = moveSpeed; }
    f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
    f32 getZoomSpeed() const override { return ZoomSpeed; }
    void setZoomSpeed(f32 zoomSpeed) override { ZoomSpeed = zoomSpeed; }

private:
    enum
    {
        LEFT = 0,
        MIDDLE,
        RIGHT
    };

    bool MouseKeys[3];
    gui::ICursorControl* CursorControl;
    core::vector3df Pos;
    bool Zooming;
    bool Rotating;
    bool Translating;
    f32 ZoomSpeed;
    f32 RotateSpeed;
    f32 TranslateSpeed;
    core::position2d<f32> RotateStart;
    core::position2d<f32> ZoomStart;
    core::position2d<f32> TranslateStart;
    f32 CurrentZoom;
    f32 RotX;
    f32 RotY;
    core::vector3df Target;
    core::vector3df OldTarget;
    ICameraSceneNode* OldCamera;
    core::position2d<f32> MousePos;
};

} // namespace scene
} // namespace viz
