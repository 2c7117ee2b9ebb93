/*
 * Turns mouse drags into an orbit around the camera's target. OnEvent records which buttons are
 * held and where the cursor is, and animateNode reads that state once per frame. The three drags
 * share one pattern: the first frame with the button held stores a start point, later frames show
 * the kept value plus the offset from it, and the first frame after release adds that offset to
 * the kept value. Position and up vector are then rebuilt from target, distance and two angles,
 * overwriting what was set on the camera elsewhere.
 */
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"

#include "engine/gui/ICursorControl.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/cameraUtil.h"

namespace viz
{
namespace scene
{

// The orbit starts at distance 70 with both angles 0, so the first animated frame puts the camera
// at its target plus 70 along X, wherever it stood before.
CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl,
                                                           f32 rotateSpeed, f32 zoomSpeed,
                                                           f32 translationSpeed)
    : MouseKeys{}, CursorControl(cursorControl), Pos(0, 0, 0), Zooming(false), Rotating(false),
      Translating(false), ZoomSpeed(zoomSpeed), RotateSpeed(rotateSpeed),
      TranslateSpeed(translationSpeed), CurrentZoom(70.0f), RotX(0.0f), RotY(0.0f),
      OldCamera(nullptr), MousePos(0.5f, 0.5f)
{
    if (CursorControl) {
        CursorControl->grab();
        MousePos = CursorControl->getRelativePosition();
    }
}

CSceneNodeAnimatorCameraMaya::~CSceneNodeAnimatorCameraMaya()
{
    if (CursorControl)
        CursorControl->drop();
}

bool CSceneNodeAnimatorCameraMaya::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return false;
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        MouseKeys[LEFT] = true;
        break;
    case EMIE_RMOUSE_PRESSED_DOWN:
        MouseKeys[RIGHT] = true;
        break;
    case EMIE_MMOUSE_PRESSED_DOWN:
        MouseKeys[MIDDLE] = true;
        break;
    case EMIE_LMOUSE_LEFT_UP:
        MouseKeys[LEFT] = false;
        break;
    case EMIE_RMOUSE_LEFT_UP:
        MouseKeys[RIGHT] = false;
        break;
    case EMIE_MMOUSE_LEFT_UP:
        MouseKeys[MIDDLE] = false;
        break;
    case EMIE_MOUSE_MOVED:
        MousePos = CursorControl ? CursorControl->getRelativePosition()
                                 : relativeCursorOf(event.MouseInput);
        break;
    case 7:
    case 8:
        return false;
    default:
        break;
    }
    return true;
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, u32 /*timeMs*/)
{
    if (!node || node->getType() != ESNT_CAMERA)
        return;
    ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);

    // A newly seen camera brings its own target, while distance and angles carry on from before.
    if (OldCamera != camera) {
        OldTarget = camera->getTarget();
        OldCamera = camera;
    }
    Target = camera->getTarget();

    // The drags show through these copies. The offset is measured from the start point each frame,
    // so adding it to the members while a button is held would count it repeatedly.
    f32 nRotX = RotX;
    f32 nRotY = RotY;
    f32 nZoom = CurrentZoom;

    if ((MouseKeys[LEFT] && MouseKeys[RIGHT]) || MouseKeys[MIDDLE]) {
        if (!Zooming) {
            ZoomStart = MousePos;
            Zooming = true;
        } else {
            // With ZoomSpeed 200, a drag from X 0.5 to 0.4 adds 20, so a distance of 70 shows as
            // 90.
            nZoom += (ZoomStart.X - MousePos.X) * ZoomSpeed;
            if (nZoom < 0.1f)
                nZoom = 0.1f;
        }
    } else if (Zooming) {
        const f32 old = CurrentZoom;
        CurrentZoom += (ZoomStart.X - MousePos.X) * ZoomSpeed;
        if (CurrentZoom < 0.0f)
            CurrentZoom = old;
        nZoom = CurrentZoom;
        Zooming = false;
    }

    const core::vector3df up = camera->getUpVector();
    core::vector3df tvectX = up.crossProduct(Pos - Target);
    tvectX.normalize();
    const SViewFrustum* frustum = camera->getViewFrustum();
    const core::vector3df span = frustum->getFarLeftDown() - frustum->getFarRightDown();
    core::vector3df tvectY = (up.Y > 0 ? Pos - Target : Target - Pos).crossProduct(span);
    tvectY.normalize();

    core::vector3df translate = OldTarget;
    const auto shift = [&]() {
        return (tvectX * (TranslateStart.X - MousePos.X) +
                tvectY * (TranslateStart.Y - MousePos.Y)) *
               TranslateSpeed;
    };
    // Zooming is settled above, so pressing the second button leads to the branch below, which
    // keeps the shift made so far before the zoom takes over.
    if (MouseKeys[RIGHT] && !Zooming) {
        if (!Translating) {
            TranslateStart = MousePos;
            Translating = true;
        } else {
            translate += shift();
        }
    } else if (Translating) {
        translate += shift();
        OldTarget = translate;
        Translating = false;
    }

    if (MouseKeys[LEFT] && !Zooming) {
        if (!Rotating) {
            RotateStart = MousePos;
            Rotating = true;
            nRotX = RotX;
            nRotY = RotY;
        } else {
            nRotX += (RotateStart.X - MousePos.X) * RotateSpeed;
            nRotY += (RotateStart.Y - MousePos.Y) * RotateSpeed;
        }
    } else if (Rotating) {
        RotX += (RotateStart.X - MousePos.X) * RotateSpeed;
        RotY += (RotateStart.Y - MousePos.Y) * RotateSpeed;
        nRotX = RotX;
        nRotY = RotY;
        Rotating = false;
    }

    Target = translate;
    // The camera starts on the X axis at the zoom distance from the target, is pitched in the XY
    // plane and then turned in the XZ plane. The order matters, as the pitch assumes the offset
    // still lies along X.
    Pos.set(translate.X + nZoom, translate.Y, translate.Z);
    Pos.rotateXYBy(nRotY, translate);
    Pos.rotateXZBy(nRotX, translate);

    core::vector3df upVector(0, 1, 0);
    // The opposite pitch followed by an extra half turn keeps the up vector at a right angle to
    // the line of sight. At pitch 90 the camera is straight above the target and up lies flat.
    upVector.rotateXYBy(-nRotY);
    upVector.rotateXZBy(nRotX + 180.0f);

    camera->setPosition(Pos);
    camera->setTarget(Target);
    camera->setUpVector(upVector);
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraMaya::createClone()
{
    return new CSceneNodeAnimatorCameraMaya(CursorControl, RotateSpeed, ZoomSpeed, TranslateSpeed);
}

} // namespace scene
} // namespace viz
