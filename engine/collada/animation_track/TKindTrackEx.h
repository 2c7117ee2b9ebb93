/*
 * Offers the operations of a kind K without holding any animation data. The record comes in with
 * each keyed call, its keys are fetched into a local SKeys, and K does the arithmetic on them.
 * Because the methods are const and keep nothing, one instance can serve many records.
 */
#pragma once

#include "engine/collada/CAnimationTrackEx.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

//! The stateless track of kind K; with Weighted false its weighted forms
//! are the base's no-operations. Key indices outside the record's keys
//! write nothing.
template <class K, bool Weighted = K::Weighted> class TKindTrackEx : public CAnimationTrackEx
{
public:
    TKindTrackEx() : CAnimationTrackEx(K::KeySize) {}

    using CAnimationTrackEx::applyValue;
    using IAnimationTrackEx::applyBlendedValue;
    using IAnimationTrackEx::getBlendedValue;
    using IAnimationTrackEx::getKeyBasedValue;

    s32 getValueSize() const override { return K::ValueSize; }
    void getBlendedValue(void* values, f32* weights, s32 count, void* out) const override
    {
        K::blend(values, weights, count, out);
    }
    void applyBlendedValue(void* values, f32* weights, s32 count, void* target) const override
    {
        K::applyBlend(values, weights, count, target);
    }
    void getKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f, void* out) const override
    {
        SKeys k;
        // The fetch also validates: when it fails, k is not used and out stays as the caller left
        // it.
        if (getKeys(anim, k, i, j))
            K::keys(k, i, j, f, out);
    }
    void getKeyBasedValue(const SAnimation& anim, s32 i, void* out) const override
    {
        SKeys k;
        if (getKeys(anim, k, i))
            K::key(k, i, out);
    }
    void applyKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f,
                            void* target) const override
    {
        SKeys k;
        if (getKeys(anim, k, i, j))
            K::applyKeys(k, i, j, f, target);
    }
    void applyKeyBasedValue(const SAnimation& anim, s32 i, void* target) const override
    {
        SKeys k;
        if (getKeys(anim, k, i))
            K::applyKey(k, i, target);
    }
    void getBlendedValue(void* values, f32* weights, s32 count, void* out, f32 w) const override
    {
        // This is a plain run-time if, so K must still declare blendW for this body to compile,
        // even where Weighted is false and the call is never reached.
        if (Weighted)
            K::blendW(values, weights, count, out, w);
    }
    void getKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f, void* out,
                          f32 w) const override
    {
        SKeys k;
        // Weighted is tested first, so a kind without weighted forms skips the key fetch
        // altogether.
        if (Weighted && getKeys(anim, k, i, j))
            K::keysW(k, i, j, f, out, w);
    }
    void getKeyBasedValue(const SAnimation& anim, s32 i, void* out, f32 w) const override
    {
        SKeys k;
        if (Weighted && getKeys(anim, k, i))
            K::keyW(k, i, out, w);
    }
    // Takes a finished value, such as a blend result, so neither a record nor keys are needed.
    void applyValue(void* value, void* target) const override { K::applyValue(value, target); }
    // Runs the other way from applyValue: it reads from the target and writes to out.
    void retrieveValue(void* target, void* out) const override { K::retrieve(target, out); }

protected:
    // Being protected, it keeps outside code from deleting the object through this type or
    // creating one as a plain variable; a derived class has to supply the instance.
    ~TKindTrackEx() {}
};

} // namespace animation_track
} // namespace collada
} // namespace viz
