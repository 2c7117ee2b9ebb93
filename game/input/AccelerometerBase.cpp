#include "game/input/AccelerometerBase.h"

#include <cmath>

namespace
{

// One angle: atan2(numerator, denominator), or the half turn on the side it
// was before when the denominator is too close to 0 to give a steady angle.
void calcAngle(float numerator, float denominator, float& previous, float& angle)
{
    previous = angle;
    if (std::fabs(denominator) >= Float::EPSILON)
        angle = static_cast<float>(
            std::atan2(static_cast<double>(numerator), static_cast<double>(denominator)));
    else
        angle = previous > 0.f ? Float::HALF_PI : -Float::HALF_PI;
}

} // namespace

AccelerometerBase::AccelerometerBase()
    : m_X(0.f), m_Y(0.f), m_Z(0.f), m_PrevX(0.f), m_PrevY(0.f), m_PrevZ(0.f), m_PrevAngle1(0.f),
      m_Angle1(0.f), m_PrevAngle2(0.f), m_Angle2(0.f), m_PrevAngle3(0.f), m_Angle3(0.f)
{
    _calcAngles();
    m_PrevX = m_X;
    m_PrevY = m_Y;
    m_PrevZ = m_Z;
}

void AccelerometerBase::moved(float x, float y, float z)
{
    m_PrevX = m_X;
    m_PrevY = m_Y;
    m_PrevZ = m_Z;
    m_X = x;
    m_Y = y;
    m_Z = z;
    _calcAngles();
}

void AccelerometerBase::_calcAngles()
{
    calcAngle(m_Y, m_X, m_PrevAngle1, m_Angle1);
    calcAngle(m_Z, m_Y, m_PrevAngle2, m_Angle2);
    calcAngle(m_X, m_Z, m_PrevAngle3, m_Angle3);
}
