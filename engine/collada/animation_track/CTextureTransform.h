#pragma once

#include "engine/collada/CAnimationTrack.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

//! Per-instance texture transform. Only applyValue with a key does
//! anything: it forms the five floats at the time and sets the material's
//! layer-0 texture matrix. The key reference is not written.
class CTextureTransform : public CAnimationTrack
{
public:
    explicit CTextureTransform(const SAnimation& anim);

    using CAnimationTrack::applyBlendedValue;
    using CAnimationTrack::applyKeyBasedValue;
    using CAnimationTrack::applyValue;
    using CAnimationTrack::getBlendedValue;
    using CAnimationTrack::getKeyBasedValue;
    using CAnimationTrack::getValue;

    s32 getValueSize() const override;
    void getBlendedValue(void* values, f32* weights, s32 count, void* out) override;
    //! Builds the blend's texture matrix into the material.
    void applyBlendedValue(void* values, f32* weights, s32 count, void* target) override;
    void getKeyBasedValue(s32, s32, f32, void*) override {}
    void applyKeyBasedValue(s32, s32, f32, void*) override {}
    void getKeyBasedValue(s32, void*) override {}
    void applyKeyBasedValue(s32, void*) override {}
    IAnimationTrackEx* getAnimationTrackEx() const override;
    void getValue(s32, void*, bool) override {}
    void applyValue(s32, void*, bool) override {}
    void getValue(s32, void*, s32&, bool) override {}
    void applyValue(s32 t, void* target, s32& key, bool interp) override;
    void getValue(s32, void*, f32, bool) override {}
    void applyValue(s32, void*, f32, bool) override {}
    void getValue(s32, void*, s32&, f32, bool) override {}
    void applyValue(s32, void*, s32&, f32, bool) override {}
};

} // namespace animation_track
} // namespace collada
} // namespace viz
