#pragma once

#include <cmath>

#include "engine/core/vector3d.h"
#include "engine/ps/PSRandom.h"

namespace viz
{
namespace ps
{

//! A spread of width w around 0: one draw, centred.
inline f32 centred(PSRandom& random, f32 w)
{
    return -0.5f * w + random.next() * w;
}

//! Milliseconds as an integer: NaN gives 0, values beyond the range the
//! nearest limit.
inline s32 toMilliseconds(f32 ms)
{
    if (!(ms == ms))
        return 0;
    if (ms >= 2147483647.f)
        return 2147483647;
    if (ms <= -2147483648.f)
        return -2147483647 - 1;
    return static_cast<s32>(ms);
}

//! Three turns of d, each by its own random angle within ±90 × spread
//! degrees: in the x–y plane, then y–z, then x–z.
inline void turnRandomly(core::vector3d<f32>& d, f32 spread, PSRandom& random)
{
    for (int plane = 0; plane < 3; ++plane) {
        const f32 degrees = -90.f * spread + random.next() * 180.f * spread;
        const f64 radians = static_cast<f64>(degrees) * 3.14159265358979323846 / 180.0;
        const f32 c = static_cast<f32>(std::cos(radians));
        const f32 s = static_cast<f32>(std::sin(radians));
        f32& a = plane == 1 ? d.Y : d.X;
        f32& b = plane == 0 ? d.Y : d.Z;
        const f32 x = a;
        const f32 y = b;
        a = x * c - y * s;
        b = x * s + y * c;
    }
}

} // namespace ps
} // namespace viz
