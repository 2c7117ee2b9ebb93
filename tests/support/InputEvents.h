#pragma once

#include "engine/SEvent.h"

namespace test
{

//! A key event of the key code, pressed or released.
inline viz::SEvent keyEvent(viz::s32 key, bool down)
{
    viz::SEvent e{};
    e.EventType = viz::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    return e;
}

//! A mouse event of the kind at the pixel position.
inline viz::SEvent mouseEvent(viz::s32 kind, viz::s32 x = 0, viz::s32 y = 0)
{
    viz::SEvent e{};
    e.EventType = viz::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    return e;
}

} // namespace test
