#pragma once

#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace ps
{

//! One particle, kept by value in its system's list.
struct SParticle
{
    //! World space.
    core::vector3d<f32> Position;
    //! World units per second.
    core::vector3d<f32> Velocity;
    //! Drawn when the animation offset or length is not 0.
    video::SColor Color;
    //! Rows (m00, m01, m02) and (m10, m11, m12) of the map of the quad's
    //! texture coordinates.
    f32 TextureMatrix[6];
    //! Seconds.
    f32 AnimOffset;
    f32 AnimLength;
    f32 Age;
    f32 Life;
    f32 Size;
    f32 TargetSize;
    f32 Spare;

    //! A particle as it is born: at the origin, still, opaque white,
    //! untransformed texture.
    SParticle()
        : Position(0.f, 0.f, 0.f), Velocity(0.f, 0.f, 0.f),
          Color(0xFFFFFFFFu), TextureMatrix{1.f, 0.f, 0.f, 0.f, 1.f, 0.f}, AnimOffset(0.f),
          AnimLength(0.f), Age(0.f), Life(0.f), Size(0.f), TargetSize(0.f), Spare(0.f)
    {}
};

} // namespace ps
} // namespace viz
