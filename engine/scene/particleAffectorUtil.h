#pragma once

#include "engine/os.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

/*! Seconds since the affector's last pass, advancing its clock: 0 on the first pass (which
    only starts the clock, answering false) and for a clock that went back. */
inline bool affectorStep(u32& lastTime, u32 now, f32& seconds)
{
    if (lastTime == 0) {
        lastTime = now;
        return false;
    }
    seconds = now >= lastTime ? static_cast<f32>(now - lastTime) / 1000.0f : 0.0f;
    lastTime = now;
    return true;
}

/*! A per-particle random percentage below variation: 0 for a variation under 0.01 (no
    whole hundredth to draw from), else a random whole number of hundredths. */
inline f32 randomVariation(f32 variation)
{
    if (!(variation >= 0.01f))
        return 0.0f;
    const f32 hundredths = variation * 100.0f;
    const s32 range = hundredths < 2147483520.0f ? static_cast<s32>(hundredths) : 2147483520;
    return static_cast<f32>(os::Randomizer::rand() % range) / 100.0f;
}

} // namespace scene
} // namespace viz
