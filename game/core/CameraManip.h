#pragma once

#include "engine/IEventReceiver.h"
#include "engine/core/vector3d.h"
#include "game/core/IUpdatable.h"

namespace viz::scene
{
class ICameraSceneNode;
}

//! A developer's free camera steered from the keyboard, standing in for the
//! scene's active camera, and a key that pauses and resumes the game.
class CameraManip : public viz::IEventReceiver, public IUpdatable
{
public:
    //! Absorbs every key event; anything else is left to others.
    bool OnEvent(const viz::SEvent& event) override;
    //! Moves the debug camera by the step, making it first when needed.
    void update(long frameTime) override;

    //! 0 idle, 1 move the camera, 2 move its target, 3 move both.
    int m_Mode = 0;
    viz::core::vector3df m_Step;
    viz::scene::ICameraSceneNode* m_Camera = nullptr;
    //! The camera that was active before, made active again on F5.
    viz::scene::ICameraSceneNode* m_SceneCamera = nullptr;
    //! Whether F9 has paused the game.
    bool m_Paused = false;
};

//! The hub's debug camera.
extern CameraManip s_cameraManip;
