/*
 * Moves a camera node from mouse and key input. OnEvent only records the cursor position and which
 * action keys are down; animateNode turns that state into a new target and position, with movement
 * scaled by the time since the last call. Two key maps are kept: the one in use, and the one given
 * at creation, from which clones are made.
 */
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"

#include <cmath>

#include "engine/gui/ICursorControl.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/cameraUtil.h"

namespace viz
{
namespace scene
{

namespace
{

const SKeyMap DefaultKeyMap[] = {{ECFA_MOVE_FORWARD, 38},
                                 {ECFA_MOVE_BACKWARD, 40},
                                 {ECFA_STRAFE_LEFT, 37},
                                 {ECFA_STRAFE_RIGHT, 39},
                                 {ECFA_JUMP_UP, 74}};

} // namespace

// moveSpeed is given per second and held per millisecond: 500 becomes 0.5, so a step of 16 ms
// covers 8 units. jumpSpeed is kept as passed and multiplied by milliseconds.
CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl,
                                                         f32 rotateSpeed, f32 moveSpeed,
                                                         f32 jumpSpeed, SKeyMap* keyMapArray,
                                                         u32 keyMapSize, bool noVerticalMovement)
    : CursorControl(cursorControl), MaxVerticalAngle(88.0f), MoveSpeed(moveSpeed / 1000.0f),
      RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed), LastAnimationTime(0),
      CenterCursor(0.5f, 0.5f), CursorPos(0.5f, 0.5f), CursorKeys{}, FirstUpdate(true),
      NoVerticalMovement(noVerticalMovement)
{
    if (CursorControl)
        CursorControl->grab();
    // The creation map is copied: the caller's array may be gone before a clone is made.
    if (keyMapArray && keyMapSize) {
        CreationKeyMap.reallocate(keyMapSize);
        for (u32 i = 0; i < keyMapSize; ++i)
            CreationKeyMap.push_back(keyMapArray[i]);
        setKeyMap(keyMapArray, keyMapSize);
    } else {
        for (const SKeyMap& entry : DefaultKeyMap)
            KeyMap.push_back(entry);
    }
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS()
{
    if (CursorControl)
        CursorControl->drop();
}

void CSceneNodeAnimatorCameraFPS::setKeyMap(SKeyMap* map, u32 count)
{
    KeyMap.clear();
    // OnEvent uses Action as an index into CursorKeys, so entries out of range are dropped here;
    // the cast makes a negative value large, so it fails the same test. A null map leaves no keys.
    for (u32 i = 0; map && i < count; ++i)
        if (static_cast<u32>(map[i].Action) < ECFA_COUNT)
            KeyMap.push_back(map[i]);
}

bool CSceneNodeAnimatorCameraFPS::OnEvent(const SEvent& event)
{
    switch (event.EventType) {
    case EET_MOUSE_INPUT_EVENT:
        if (event.MouseInput.Event != EMIE_MOUSE_MOVED)
            return false;
        CursorPos = CursorControl ? CursorControl->getRelativePosition()
                                  : relativeCursorOf(event.MouseInput);
        return true;
    case EET_KEY_INPUT_EVENT:
        for (u32 i = 0; i < KeyMap.size(); ++i) {
            if (KeyMap[i].KeyCode == event.KeyInput.Key) {
                CursorKeys[KeyMap[i].Action] = event.KeyInput.PressedDown;
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// Angles up to 88 look down and those from 272 to 360 look up. The gap between is split at 176:
// 100 becomes 88, 200 becomes 272. The order matters, as the second test would catch 200 too.
f32 CSceneNodeAnimatorCameraFPS::limitPitch(f32 pitch) const
{
    if (pitch > MaxVerticalAngle * 2 && pitch < 360.0f - MaxVerticalAngle)
        return 360.0f - MaxVerticalAngle;
    if (pitch > MaxVerticalAngle && pitch < 360.0f - MaxVerticalAngle)
        return MaxVerticalAngle;
    return pitch;
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || node->getType() != ESNT_CAMERA)
        return;
    ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);

    if (FirstUpdate) {
        // Takes the cursor as it stands for the centre, so the view does not jump on the first
        // call; setting the time likewise makes the first step zero.
        if (CursorControl)
            CenterCursor = CursorPos = CursorControl->getRelativePosition();
        LastAnimationTime = timeMs;
        FirstUpdate = false;
    }
    // A clock that went back counts as no time at all.
    const f32 timeDiff =
        timeMs >= LastAnimationTime ? static_cast<f32>(timeMs - LastAnimationTime) : 0.0f;
    LastAnimationTime = timeMs;

    core::vector3df pos = camera->getPosition();
    const core::vector3df target = camera->getTarget();
    core::vector3df angles = pitchYawOf(target - camera->getAbsolutePosition());

    if (CursorControl) {
        // Turning is measured from 0.5, but only once the cursor has left CenterCursor. That is
        // read back after centring, so if the control does not land on exactly 0.5, the remainder
        // does not turn the camera.
        if (CursorPos.X != CenterCursor.X || CursorPos.Y != CenterCursor.Y) {
            angles.X = limitPitch(angles.X - (0.5f - CursorPos.Y) * RotateSpeed);
            angles.Y += (0.5f - CursorPos.X) * RotateSpeed;
            CursorControl->setPosition(0.5f, 0.5f);
            CenterCursor = CursorPos = CursorControl->getRelativePosition();
        }
    } else {
        angles.X = limitPitch(angles.X - (0.5f - CursorPos.Y) * RotateSpeed);
        CenterCursor = CursorPos;
        angles.Y += (0.5f - CursorPos.X) * RotateSpeed;
    }

    const f32 pitch = angles.X * core::DEGTORAD;
    const f32 yaw = angles.Y * core::DEGTORAD;
    const core::vector3df view(100.0f * std::cos(pitch) * std::sin(yaw), -100.0f * std::sin(pitch),
                               100.0f * std::cos(pitch) * std::cos(yaw));

    // With vertical movement off the direction comes from the yaw alone, so looking down does not
    // slow the walk.
    core::vector3df walk =
        NoVerticalMovement ? core::vector3df(100.0f * std::sin(yaw), 0.0f, 100.0f * std::cos(yaw))
                           : view;
    walk.normalize();
    const f32 step = timeDiff * MoveSpeed;
    if (CursorKeys[ECFA_MOVE_FORWARD])
        pos += walk * step;
    if (CursorKeys[ECFA_MOVE_BACKWARD])
        pos -= walk * step;

    const core::vector3df up = camera->getUpVector();
    // With up (0, 1, 0) and view (0, 0, 100), side is (1, 0, 0) once normalised; strafing left
    // adds it and strafing right subtracts it.
    core::vector3df side = up.crossProduct(view);
    if (NoVerticalMovement)
        side.Y = 0.0f;
    side.normalize();
    if (CursorKeys[ECFA_STRAFE_LEFT])
        pos += side * step;
    if (CursorKeys[ECFA_STRAFE_RIGHT])
        pos -= side * step;
    if (CursorKeys[ECFA_JUMP_UP])
        pos += up * (timeDiff * JumpSpeed);

    camera->setPosition(pos);
    camera->setTarget(pos + view);
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraFPS::createClone()
{
    // The factor undoes the division in the constructor. An empty creation map has size 0, which
    // gives the clone the default keys; maps set later through setKeyMap do not carry over.
    return new CSceneNodeAnimatorCameraFPS(CursorControl, RotateSpeed, MoveSpeed * 1000.0f,
                                           JumpSpeed, CreationKeyMap.pointer(),
                                           CreationKeyMap.size(), NoVerticalMovement);
}

} // namespace scene
} // namespace viz
