/*
 * Adapts the static functions of a kind K to the virtual interface of a track bound to one
 * animation record. Calls that name keys check the indices against the inherited Keys and then
 * hand those keys to K, while the blending calls work on values the caller already has and touch
 * no keys. The apply forms write to a target, the get forms to a plain value buffer.
 */
#pragma once

#include "engine/collada/CAnimationTrack.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

//! A per-instance track of kind K, whose stateless twin is Ex. Key indices
//! outside the record's keys write nothing.
template <class K, class Ex> class TKindTrack : public CAnimationTrack
{
public:
    // K::KeySize tells the base how large one key value of this kind is.
    explicit TKindTrack(const SAnimation& anim) : CAnimationTrack(anim, K::KeySize) {}

    using CAnimationTrack::applyBlendedValue;
    using CAnimationTrack::applyKeyBasedValue;
    using CAnimationTrack::getBlendedValue;
    using CAnimationTrack::getKeyBasedValue;

    s32 getValueSize() const override { return K::ValueSize; }
    void getBlendedValue(void* values, f32* weights, s32 count, void* out) override
    {
        K::blend(values, weights, count, out);
    }
    void applyBlendedValue(void* values, f32* weights, s32 count, void* target) override
    {
        K::applyBlend(values, weights, count, target);
    }
    void getKeyBasedValue(s32 i, s32 j, f32 f, void* out) override
    {
        // Both indices must exist, since K::keys receives the pair. If either is missing, out
        // keeps its previous contents, so a caller that needs a defined result must fill it
        // beforehand.
        if (Keys.has(i) && Keys.has(j))
            K::keys(Keys, i, j, f, out);
    }
    void applyKeyBasedValue(s32 i, s32 j, f32 f, void* target) override
    {
        if (Keys.has(i) && Keys.has(j))
            K::applyKeys(Keys, i, j, f, target);
    }
    void getKeyBasedValue(s32 i, void* out) override
    {
        if (Keys.has(i))
            K::key(Keys, i, out);
    }
    void applyKeyBasedValue(s32 i, void* target) override
    {
        if (Keys.has(i))
            K::applyKey(Keys, i, target);
    }
    void getBlendedValue(void* values, f32* weights, s32 count, void* out, f32 w) override
    {
        K::blendW(values, weights, count, out, w);
    }
    void getKeyBasedValue(s32 i, s32 j, f32 f, void* out, f32 w) override
    {
        if (Keys.has(i) && Keys.has(j))
            K::keysW(Keys, i, j, f, out, w);
    }
    void getKeyBasedValue(s32 i, void* out, f32 w) override
    {
        if (Keys.has(i))
            K::keyW(Keys, i, out, w);
    }
    // The twin is one shared object, not one per track, so the caller must not delete it.
    IAnimationTrackEx* getAnimationTrackEx() const override { return &Ex::s_Instance; }
};

} // namespace animation_track
} // namespace collada
} // namespace viz
