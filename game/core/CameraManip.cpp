/*
 * Turns key presses into a step and a mode, and applies both to a spare camera on each update.
 * OnEvent only records what is wanted, apart from the keys that copy the view, give the scene its
 * camera back or pause the game; update does the moving. The spare camera is made by the first
 * update that finds a mode set and an active camera, and both camera pointers stay null until
 * then.
 */
#include "game/core/CameraManip.h"

#include "engine/SEvent.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"

CameraManip s_cameraManip;

namespace
{

// Puts the debug camera where the scene camera is, looking where it looks.
void copyView(viz::scene::ICameraSceneNode* from, viz::scene::ICameraSceneNode* to)
{
    to->setPosition(from->getAbsolutePosition());
    const viz::scene::ISceneNode* target = from->getTargetNode();
    // A camera following a node is aimed at that node's present position, so the copy gets a fixed
    // point and does not follow the node.
    to->setTarget(target ? target->getAbsolutePosition() : from->getTarget());
    to->setFOV(from->getFOV());
    to->setUpVector(from->getUpVector());
}

} // namespace

bool CameraManip::OnEvent(const viz::SEvent& event)
{
    if (event.EventType != viz::EET_KEY_INPUT_EVENT)
        return false;
    // Releasing any key stops the motion but leaves the mode, so a held key moves the camera on
    // every update until then.
    if (!event.KeyInput.PressedDown) {
        m_Step.set(0, 0, 0);
        return true;
    }
    switch (event.KeyInput.Key) {
    case 0x62:
        m_Step.set(0, -5, 0);
        break;
    case 0x68:
        m_Step.set(0, 5, 0);
        break;
    case 0x64:
        m_Step.set(-5, 0, 0);
        break;
    case 0x66:
        m_Step.set(5, 0, 0);
        break;
    case 0x63:
        m_Step.set(0, 0, -5);
        break;
    case 0x69:
        m_Step.set(0, 0, 5);
        break;
    case 0x70:
        m_Mode = 1;
        break;
    case 0x71:
        m_Mode = 2;
        break;
    case 0x72:
        m_Mode = 3;
        break;
    case 0x73:
        if (m_Camera && m_SceneCamera)
            copyView(m_SceneCamera, m_Camera);
        break;
    case 0x74:
        if (m_Camera && m_SceneCamera) {
            if (viz::scene::ISceneManager* smgr = Application::GetInstance()->sceneManager())
                smgr->setActiveCamera(m_SceneCamera);
            // The scene camera is active again before this one is removed; with the pointers null,
            // the next mode key leads to a fresh copy.
            m_Camera->remove();
            m_Camera = nullptr;
            m_SceneCamera = nullptr;
            m_Mode = 0;
        }
        break;
    case 0x78: {
        Application* app = Application::GetInstance();
        if (!m_Paused) {
            if (app->m_TouchScreen)
                app->m_TouchScreen->cancelAll();
            app->Pause();
        } else {
            app->Resume();
        }
        m_Paused = !m_Paused;
        break;
    }
    default:
        break;
    }
    return true;
}

void CameraManip::update(long)
{
    if (m_Mode == 0)
        return;
    if (!m_Camera) {
        viz::scene::ISceneManager* smgr = Application::GetInstance()->sceneManager();
        viz::scene::ICameraSceneNode* sceneCamera = smgr ? smgr->getActiveCamera() : nullptr;
        // Nothing to stand in for yet.
        if (!sceneCamera)
            return;
        m_SceneCamera = sceneCamera;
        m_Camera = smgr->addCameraSceneNode(nullptr, viz::core::vector3df(0, 0, 0),
                                            viz::core::vector3df(0, 0, 100), -1);
        copyView(sceneCamera, m_Camera);
    }
    // Mode 3 shifts both points alike and so keeps the direction: position (0, 0, 0) and target
    // (0, 0, 100) become (5, 0, 0) and (5, 0, 100).
    if (m_Mode == 1 || m_Mode == 3)
        m_Camera->setPosition(m_Camera->getPosition() + m_Step);
    if (m_Mode == 2 || m_Mode == 3)
        m_Camera->setTarget(m_Camera->getTarget() + m_Step);
}
