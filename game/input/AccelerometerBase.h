#pragma once

#include "game/core/IUpdatable.h"

namespace Float
{
const float EPSILON = 0.001f;
const float HALF_PI = 1.5707964f;
} // namespace Float

//! The latest tilt sample, in units of gravity in the landscape frame, and
//! the three angles derived from it. Each sample replaces the previous one.
class AccelerometerBase : public IUpdatable
{
public:
    AccelerometerBase();
    void update(long) override {}
    virtual void moved(float x, float y, float z);

    float m_X, m_Y, m_Z;
    float m_PrevX, m_PrevY, m_PrevZ;
    float m_PrevAngle1, m_Angle1; // atan2(y, x)
    float m_PrevAngle2, m_Angle2; // atan2(z, y)
    float m_PrevAngle3, m_Angle3; // atan2(x, z)

private:
    void _calcAngles();
};

class AccelerometerIPhone : public AccelerometerBase
{
public:
    void moved(float x, float y, float z) override { AccelerometerBase::moved(x, y, z); }
};
