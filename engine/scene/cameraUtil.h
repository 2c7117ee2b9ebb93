#pragma once

#include <cmath>

#include "engine/SEvent.h"
#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "engine/core/vizMath.h"

namespace viz
{
namespace scene
{

//! The relative cursor position of a mouse event, taken against a 640 × 480 frame, for
//! animators that have no cursor control to ask.
inline core::position2d<f32> relativeCursorOf(const SEvent::SMouseInput& mouse)
{
    return core::position2d<f32>((static_cast<f32>(mouse.X) - 320.0f) / 640.0f + 0.5f,
                                 (static_cast<f32>(mouse.Y) - 240.0f) / 480.0f + 0.5f);
}

//! Degrees brought into 0 up to 360 by one turn either way.
inline f64 wrapDegrees(f64 degrees)
{
    if (degrees < 0.0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees;
}

//! Pitch (X) and yaw (Y) in degrees of a view direction, each in 0 up to 360.
inline core::vector3df pitchYawOf(const core::vector3df& direction)
{
    const f64 x = direction.X, y = direction.Y, z = direction.Z;
    const f64 yaw = wrapDegrees(std::atan2(x, z) * core::RADTODEG64);
    const f64 pitch =
        wrapDegrees(std::atan2(std::sqrt(x * x + z * z), y) * core::RADTODEG64 - 90.0);
    return core::vector3df(static_cast<f32>(pitch), static_cast<f32>(yaw), 0.0f);
}

} // namespace scene
} // namespace viz
