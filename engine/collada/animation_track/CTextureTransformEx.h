#pragma once

#include "engine/collada/CAnimationTrackEx.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

//! Stateless texture transform: getValue with a key forms the five floats,
//! applyValue of a ready value builds the material's texture matrix.
class CTextureTransformEx : public CAnimationTrackEx
{
public:
    CTextureTransformEx();

    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getValue;
    using IAnimationTrackEx::applyBlendedValue;
    using IAnimationTrackEx::getBlendedValue;
    using IAnimationTrackEx::getKeyBasedValue;

    s32 getValueSize() const override;
    void getBlendedValue(void* values, f32* weights, s32 count, void* out) const override;
    void applyBlendedValue(void* values, f32* weights, s32 count, void* target) const override;
    void getKeyBasedValue(const SAnimation&, s32, s32, f32, void*) const override {}
    void getKeyBasedValue(const SAnimation&, s32, void*) const override {}
    void getValue(const SAnimation& anim, s32 t, void* out, s32& key, bool interp) const override;
    void applyValue(void* value, void* target) const override;
    //! Retrieves nothing: the matrix does not give the five floats back.
    void retrieveValue(void*, void*) const override {}

    static CTextureTransformEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace viz
