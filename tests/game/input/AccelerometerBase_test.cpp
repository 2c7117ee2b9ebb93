/*
 * Feeds samples to the tilt classes and checks the three angles that moved() derives from pairs of
 * axes. An angle whose divisor axis is near zero becomes plus or minus a quarter turn, on the side
 * of the angle before it. The object therefore carries state from sample to sample, and the order
 * of moved() calls matters.
 */
#include "game/input/AccelerometerBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

const float kPi = 3.14159265f;

TEST(AccelerometerBase, StartsFlatWithEveryAngleOnTheNegativeSide)
{
    AccelerometerBase tilt;
    EXPECT_EQ(0.f, tilt.m_X);
    EXPECT_EQ(0.f, tilt.m_PrevZ);
    EXPECT_FLOAT_EQ(-Float::HALF_PI, tilt.m_Angle1);
    EXPECT_FLOAT_EQ(-Float::HALF_PI, tilt.m_Angle2);
    EXPECT_FLOAT_EQ(-Float::HALF_PI, tilt.m_Angle3);
}

TEST(AccelerometerBase, SamplesGiveTheAnglesOfTheirAxisPairs)
{
    struct SCase
    {
        float X, Y, Z;
        // The expected values follow atan2(Y, X), atan2(Z, Y) and atan2(X, Z). For (-1, 0, -1)
        // that gives pi for the first and -3 pi / 4 for the third; in the second, Y is the divisor
        // and is zero, so the negative starting side decides.
        float Angle1, Angle2, Angle3;
    };
    const SCase cases[] = {
        // First and third fall back to the negative side: their previous
        // values were not positive.
        {0.f, 1.f, 0.f, -kPi / 2, 0.f, -kPi / 2},
        {0.5f, 0.5f, 0.2f, kPi / 4, std::atan2(0.2f, 0.5f), std::atan2(0.5f, 0.2f)},
        {-1.f, 0.f, -1.f, kPi, -kPi / 2, -3 * kPi / 4},
    };
    for (const SCase& c : cases) {
        // A new object for each case, so the angles before the sample are the starting ones at -pi
        // / 2.
        AccelerometerIPhone tilt;
        tilt.moved(c.X, c.Y, c.Z);
        EXPECT_NEAR(c.Angle1, tilt.m_Angle1, 1e-6f) << c.X << " " << c.Y << " " << c.Z;
        EXPECT_NEAR(c.Angle2, tilt.m_Angle2, 1e-6f) << c.X << " " << c.Y << " " << c.Z;
        EXPECT_NEAR(c.Angle3, tilt.m_Angle3, 1e-6f) << c.X << " " << c.Y << " " << c.Z;
    }
}

TEST(AccelerometerBase, AnAxisNearZeroKeepsTheSideOfTheAngleBefore)
{
    struct SCase
    {
        float Before[3]; // a sample putting each angle on one side
        float Near[3];   // x, y and z below 0.001 in magnitude
        float Expected[3];
    };
    const float h = Float::HALF_PI;
    const SCase cases[] = {
        // (1, 1, 1): every angle positive.
        {{1.f, 1.f, 1.f}, {0.0009f, -0.0009f, 0.f}, {h, h, h}},
        // (1, -1, -1): first and second negative, third positive.
        {{1.f, -1.f, -1.f}, {0.f, 0.f, 0.0005f}, {-h, -h, h}},
        // (-1, 1, -1): first positive, second negative, third negative.
        {{-1.f, 1.f, -1.f}, {0.f, 0.f, 0.f}, {h, -h, -h}},
    };
    for (const SCase& c : cases) {
        AccelerometerBase tilt;
        tilt.moved(c.Before[0], c.Before[1], c.Before[2]);
        // Copied now, because the next moved() replaces the angles.
        const float before[3] = {tilt.m_Angle1, tilt.m_Angle2, tilt.m_Angle3};
        tilt.moved(c.Near[0], c.Near[1], c.Near[2]);
        const float after[3] = {tilt.m_Angle1, tilt.m_Angle2, tilt.m_Angle3};
        const float previous[3] = {tilt.m_PrevAngle1, tilt.m_PrevAngle2, tilt.m_PrevAngle3};
        for (int i = 0; i < 3; ++i) {
            // Compared exactly: the previous angle is a stored copy and not a new calculation.
            EXPECT_EQ(before[i], previous[i]) << "angle " << i + 1;
            EXPECT_EQ(c.Expected[i], after[i]) << "angle " << i + 1;
        }
    }
}

TEST(AccelerometerBase, TheSampleBeforeIsKept)
{
    AccelerometerIPhone tilt;
    tilt.moved(0.1f, 0.2f, 0.3f);
    tilt.moved(-0.4f, 0.5f, -0.6f);
    EXPECT_EQ(0.1f, tilt.m_PrevX);
    EXPECT_EQ(0.2f, tilt.m_PrevY);
    EXPECT_EQ(0.3f, tilt.m_PrevZ);
    EXPECT_EQ(-0.4f, tilt.m_X);
    EXPECT_EQ(0.5f, tilt.m_Y);
    EXPECT_EQ(-0.6f, tilt.m_Z);
}

} // namespace
