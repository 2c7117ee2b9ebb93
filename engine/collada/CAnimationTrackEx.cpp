/*
 * Evaluates animation records passed in by the caller, keeping only a key size between calls. A
 * time-based call reads the record's keys afresh into a temporary, lets CAnimationTrack::evaluate
 * pick one key or two, and passes the record with the chosen indices to the key-based operation of
 * the concrete kind. The two remaining calls copy a finished value into or out of a target without
 * looking at keys.
 */
#include "engine/collada/CAnimationTrackEx.h"

#include <cstring>

#include "engine/collada/CAnimationTrack.h"

namespace viz
{
namespace collada
{

namespace
{

SKeys keysOf(const SAnimation& anim, u32 keySize)
{
    SKeys keys;
    // The returned flag is not used here: evaluate judges by the count left in keys, and a count
    // of 0 ends in -1 with nothing called.
    anim.getKeys(0, keySize, keys);
    return keys;
}

} // namespace

void CAnimationTrackEx::getValue(const SAnimation& anim, s32 t, void* out, bool interp) const
{
    getValueAt(anim, t, out, nullptr, interp);
}

void CAnimationTrackEx::applyValue(const SAnimation& anim, s32 t, void* target, bool interp) const
{
    applyValueAt(anim, t, target, nullptr, interp);
}

void CAnimationTrackEx::getValue(const SAnimation& anim, s32 t, void* out, s32& key,
                                 bool interp) const
{
    getValueAt(anim, t, out, &key, interp);
}

void CAnimationTrackEx::applyValue(const SAnimation& anim, s32 t, void* target, s32& key,
                                   bool interp) const
{
    applyValueAt(anim, t, target, &key, interp);
}

void CAnimationTrackEx::applyValue(void* value, void* target) const
{
    // The value is already computed, so no key or time is involved. Both pointers need room for
    // the full size, and the two ranges must not overlap.
    std::memcpy(target, value, static_cast<size_t>(getValueSize()));
}

void CAnimationTrackEx::getValue(const SAnimation& anim, s32 t, void* out, f32 w, bool interp) const
{
    getValueAt(anim, t, out, nullptr, w, interp);
}

void CAnimationTrackEx::getValue(const SAnimation& anim, s32 t, void* out, s32& key, f32 w,
                                 bool interp) const
{
    getValueAt(anim, t, out, &key, w, interp);
}

void CAnimationTrackEx::applyValue(const SAnimation& anim, s32 t, void* target, f32 w,
                                   bool interp) const
{
    applyValueAt(anim, t, target, nullptr, w, interp);
}

void CAnimationTrackEx::applyValue(const SAnimation& anim, s32 t, void* target, s32& key, f32 w,
                                   bool interp) const
{
    applyValueAt(anim, t, target, &key, w, interp);
}

void CAnimationTrackEx::getValueAt(const SAnimation& anim, s32 t, void* out, s32* key,
                                   bool interp) const
{
    // The temporary from keysOf lives until the whole statement ends, so the reference evaluate
    // takes stays valid while the lambdas run. A null key slot is accepted by storeKey.
    CAnimationTrack::storeKey(
        key, CAnimationTrack::evaluate(
                 keysOf(anim, KeySize), t, interp, [&](s32 i) { getKeyBasedValue(anim, i, out); },
                 [&](s32 i, s32 j, f32 f) { getKeyBasedValue(anim, i, j, f, out); }));
}

void CAnimationTrackEx::applyValueAt(const SAnimation& anim, s32 t, void* target, s32* key,
                                     bool interp) const
{
    CAnimationTrack::storeKey(
        key,
        CAnimationTrack::evaluate(
            keysOf(anim, KeySize), t, interp, [&](s32 i) { applyKeyBasedValue(anim, i, target); },
            [&](s32 i, s32 j, f32 f) { applyKeyBasedValue(anim, i, j, f, target); }));
}

void CAnimationTrackEx::getValueAt(const SAnimation& anim, s32 t, void* out, s32* key, f32 w,
                                   bool interp) const
{
    // The weight plays no part in choosing keys; it only travels through the lambdas to the
    // weighted key-based operation.
    CAnimationTrack::storeKey(
        key,
        CAnimationTrack::evaluate(
            keysOf(anim, KeySize), t, interp, [&](s32 i) { getKeyBasedValue(anim, i, out, w); },
            [&](s32 i, s32 j, f32 f) { getKeyBasedValue(anim, i, j, f, out, w); }));
}

void CAnimationTrackEx::applyValueAt(const SAnimation& anim, s32 t, void* target, s32* key, f32 w,
                                     bool interp) const
{
    CAnimationTrack::storeKey(
        key, CAnimationTrack::evaluate(
                 keysOf(anim, KeySize), t, interp,
                 [&](s32 i) { applyKeyBasedValue(anim, i, target, w); },
                 [&](s32 i, s32 j, f32 f) { applyKeyBasedValue(anim, i, j, f, target, w); }));
}

void CAnimationTrackEx::retrieveValue(void* target, void* out) const
{
    // The reverse of the two-pointer applyValue: target is read and out is written.
    std::memcpy(out, target, static_cast<size_t>(getValueSize()));
}

} // namespace collada
} // namespace viz
