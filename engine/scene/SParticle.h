#pragma once

#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

//! One particle of a classic particle system, as emitters, affectors and the node share it.
struct SParticle
{
    //! World space for global particles, else relative to the node's absolute position.
    core::vector3df pos;
    //! Units per millisecond.
    core::vector3df vector;
    //! Engine time of emission and of death, in milliseconds.
    u32 startTime = 0;
    u32 endTime = 0;
    video::SColor color;
    video::SColor startColor;
    //! The emitted velocity, turned into world orientation by the node.
    core::vector3df startVector;
    //! Written by the size and spin affectors only; drawing reads them while one is attached.
    f32 size = 0.0f;
    f32 sizeVariation = 0.0f;
    f32 spinAngle = 0.0f;
    f32 spinVariation = 0.0f;
};

//! Emitter kinds, indexing ParticleEmitterTypeNames.
enum E_PARTICLE_EMITTER_TYPE
{
    EPET_POINT = 0,
    EPET_ANIMATED_MESH,
    EPET_BOX,
    EPET_CYLINDER,
    EPET_MESH,
    EPET_RING,
    EPET_SPHERE,
    //! One past the last name: no emitter.
    EPET_COUNT
};

//! Affector kinds, indexing ParticleAffectorTypeNames; 0 marks the end of a saved list.
enum E_PARTICLE_AFFECTOR_TYPE
{
    EPAT_NONE = 0,
    EPAT_ATTRACT,
    EPAT_FADE_OUT,
    EPAT_GRAVITY,
    EPAT_ROTATE,
    EPAT_SCALE,
    EPAT_SPIN,
    EPAT_COUNT
};

inline const c8* const ParticleEmitterTypeNames[] = {"Point", "AnimatedMesh", "Box",    "Cylinder",
                                                     "Mesh",  "Ring",         "Sphere", nullptr};

inline const c8* const ParticleAffectorTypeNames[] = {"None",   "Attract", "FadeOut", "Gravity",
                                                      "Rotate", "Size",    "Spin",    nullptr};

/*! Each channel of from moved by (1 − keep) of the way to the same channel of to, clamped
    to 0 … 255 and truncated: keep 1 gives from, keep 0 gives to. */
inline video::SColor pullColor(video::SColor from, video::SColor to, f32 keep)
{
    const f32 pull = 1.0f - keep;
    const auto channel = [pull](u32 a, u32 b) {
        f32 v = static_cast<f32>(a) + pull * (static_cast<f32>(b) - static_cast<f32>(a));
        if (!(v > 0.0f))
            v = 0.0f;
        if (v > 255.0f)
            v = 255.0f;
        return static_cast<u32>(v);
    };
    return video::SColor(
        channel(from.getAlpha(), to.getAlpha()), channel(from.getRed(), to.getRed()),
        channel(from.getGreen(), to.getGreen()), channel(from.getBlue(), to.getBlue()));
}

} // namespace scene
} // namespace viz
