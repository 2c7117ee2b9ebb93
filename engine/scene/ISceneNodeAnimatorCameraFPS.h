#pragma once

#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{

//! One key binding of a first-person camera: an action number and a key code.
struct SKeyMap
{
    s32 Action;
    s32 KeyCode;
};

namespace scene
{

//! Actions of a first-person camera's key map.
enum E_CAMERA_FPS_ACTION
{
    ECFA_MOVE_FORWARD = 0,
    ECFA_MOVE_BACKWARD,
    ECFA_STRAFE_LEFT,
    ECFA_STRAFE_RIGHT,
    ECFA_JUMP_UP,
    ECFA_COUNT
};

//! Steers a camera like a walker: the cursor turns it, keys move it.
class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator
{
public:
    //! Units per millisecond.
    virtual f32 getMoveSpeed() const = 0;
    virtual void setMoveSpeed(f32 moveSpeed) = 0;
    //! Degrees per unit of relative cursor offset.
    virtual f32 getRotateSpeed() const = 0;
    virtual void setRotateSpeed(f32 rotateSpeed) = 0;
    //! Replaces the key map by the entries with a known action, in their order.
    virtual void setKeyMap(SKeyMap* map, u32 count) = 0;
    virtual void setVerticalMovement(bool allow) = 0;
};

} // namespace scene
} // namespace viz
