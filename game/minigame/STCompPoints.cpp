/*
 * Tests closeness by summed axis differences; exactly 1.5 apart fails.
 */
#include "game/minigame/STCompPoints.h"

#include <cmath>

bool STCompPoints(const viz::core::vector3df& a, const viz::core::vector3df& b)
{
    return std::fabs(a.X - b.X) + std::fabs(a.Y - b.Y) + std::fabs(a.Z - b.Z) < 1.5f;
}
