#pragma once

#include "engine/collada/SAnimation.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

//! Texture transforms: five floats (offset U, offset V, rotation in
//! degrees, scale U, scale V), each component animated by a sampler of its
//! own and applied as the material's layer-0 texture matrix.
struct STextureTransformKind
{
    static constexpr u32 KeySize = 4;
    static constexpr s32 ValueSize = 20;

    //! The record's value at t: its base value (identity without one), then
    //! each channel paired with the sampler of its index.
    static void compute(const SAnimation& anim, s32 t, f32* out, bool interp);
    //! Builds the texture matrix of five floats into the material's layer 0.
    static void applyValue(const void* value, void* material);
    //! Offsets and rotation sum by weight; scales add their weighted
    //! difference from 1, so one value of full weight comes back as it was.
    static void blend(const void* values, const f32* weights, s32 count, void* out);
};

} // namespace animation_track
} // namespace collada
} // namespace viz
