#pragma once

#include "engine/core/position2d.h"
#include "engine/core/vizArray.h"
#include "engine/scene/ISceneNodeAnimatorCameraFPS.h"

namespace viz
{
namespace gui
{
class ICursorControl;
}

namespace scene
{

/*! The first-person camera animator. The cursor's offset from the middle of the screen
    turns the camera, which puts the cursor back in the middle; mapped keys walk it along
    the view, sideways and up. Acts on camera nodes only. */
class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimatorCameraFPS
{
public:
    //! The move speed is given in units per second; the key map is copied, and the
    //! default map (arrows and J) stands in when none is given.
    CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed = 100.0f,
                                f32 moveSpeed = 500.0f, f32 jumpSpeed = 0.0f,
                                SKeyMap* keyMapArray = nullptr, u32 keyMapSize = 0,
                                bool noVerticalMovement = false);
    ~CSceneNodeAnimatorCameraFPS() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! A clone from the construction settings and key map, the move speed as it is now.
    ISceneNodeAnimator* createClone() override;
    bool isEventReceiverEnabled() const override { return true; }
    bool OnEvent(const SEvent& event) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_FPS; }

    f32 getMoveSpeed() const override { return MoveSpeed; }
    void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
    f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
    void setKeyMap(SKeyMap* map, u32 count) override;
    void setVerticalMovement(bool allow) override { NoVerticalMovement = !allow; }

private:
    //! Keeps the pitch off the poles, as far as a turn can push it.
    f32 limitPitch(f32 pitch) const;

    gui::ICursorControl* CursorControl;
    f32 MaxVerticalAngle;
    f32 MoveSpeed;
    f32 RotateSpeed;
    f32 JumpSpeed;
    u32 LastAnimationTime;
    core::array<SKeyMap> KeyMap;
    core::position2d<f32> CenterCursor;
    core::position2d<f32> CursorPos;
    bool CursorKeys[ECFA_COUNT];
    bool FirstUpdate;
    bool NoVerticalMovement;
    core::array<SKeyMap> CreationKeyMap;
};

} // namespace scene
} // namespace viz
