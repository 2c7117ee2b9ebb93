#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

enum E_LIGHT_TYPE : s32
{
    ELT_POINT = 0,
    ELT_SPOT,
    ELT_DIRECTIONAL,
    ELT_AMBIENT
};

//! Names of the light types, ended by a null entry.
inline const c8* const LightTypeNames[] = {"Point", "Spot", "Directional", "Ambient", nullptr};

//! A dynamic light as the driver keeps and applies it.
struct SLight
{
    SLight()
        : AmbientColor(0.f, 0.f, 0.f, 1.f), DiffuseColor(1.f, 1.f, 1.f, 1.f),
          SpecularColor(1.f, 1.f, 1.f, 1.f), Attenuation(1.f, 0.f, 0.f), Radius(100.f),
          OuterCone(45.f), InnerCone(0.f), Falloff(2.f), Position(0.f, 0.f, 0.f),
          Direction(0.f, 0.f, 1.f), LightType(ELT_POINT), CastShadows(true)
    {}

    SColorf AmbientColor;
    SColorf DiffuseColor;
    SColorf SpecularColor;
    //! Constant, linear and quadratic attenuation.
    core::vector3d<f32> Attenuation;
    f32 Radius;
    //! Spot cone angle in degrees.
    f32 OuterCone;
    f32 InnerCone;
    //! Spot exponent.
    f32 Falloff;
    core::CMatrix4<f32> Transformation;
    core::vector3d<f32> Position;
    core::vector3d<f32> Direction;
    E_LIGHT_TYPE LightType;
    bool CastShadows;
};

} // namespace video
} // namespace viz
