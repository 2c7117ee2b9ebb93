#pragma once

#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchScreenBase.h"

namespace test
{

//! A finger (id 1) of the phase (0 down, 1 up, 2 moved) at the screen
//! point, given to the hub's touch screen at the tick.
inline void touchAt(int phase, int x, int y, long tick)
{
    STTouch touch{1, phase, x, y, 0};
    Application::GetInstance()->m_TouchScreen->consume(&touch, tick);
}

//! The finger that is down leaves the screen where it is.
inline void liftTouch(long tick)
{
    int x = 0;
    int y = 0;
    if (Application::GetInstance()->m_TouchScreen->getCursor(x, y))
        touchAt(1, x, y, tick);
}

//! The hub's accelerometer reads the sample.
inline void tiltTo(float x, float y, float z)
{
    AccelerometerBase* accelerometer = Application::GetInstance()->m_Accelerometer;
    accelerometer->m_X = x;
    accelerometer->m_Y = y;
    accelerometer->m_Z = z;
}

} // namespace test
