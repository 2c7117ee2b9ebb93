/*
 * Turns a time into a value written through the caller's pointer, for one keyed animation record.
 * The constructor reads the keys once and the value calls share them. A public call goes through a
 * private form into evaluate, which finds the key and hands one index, or a pair with a factor, to
 * the subclass's key-based operation. The index used comes back through storeKey.
 */
#include "engine/collada/CAnimationTrack.h"

namespace viz
{
namespace collada
{

CAnimationTrack::CAnimationTrack(const SAnimation& anim, u32 keySize) : Animation(anim)
{
    Animation.getKeys(0, keySize, Keys);
}

CAnimationTrack::~CAnimationTrack()
{}

s32 CAnimationTrack::findKey(const SKeys& keys, s32 t)
{
    // The search starts at key 1, so an earlier time falls to key 0, and a count of 0 skips the
    // loop and gives -1. Equal times move right, so the last duplicate wins. Times 0, 100, 200
    // with t 150: mid 1 raises lo to 2, mid 2 lowers i to 1, and 1 is returned.
    s32 i = keys.Count - 1;
    s32 lo = 1;
    while (lo <= i) {
        const s32 mid = (lo + i) >> 1;
        if (t < keys.time(mid))
            i = mid - 1;
        else
            lo = mid + 1;
    }
    return i;
}

f32 CAnimationTrack::getFactor(const SKeys& keys, s32 i, s32 t)
{
    // Subtracting in 64 bits keeps two far-apart 32-bit times from overflowing.
    const s64 span = static_cast<s64>(keys.time(i + 1)) - keys.time(i);
    if (span == 0)
        return 0.f;
    // Keys at 100 and 300 with t 150 give 50 / 200, or 0.25.
    const f32 f = static_cast<f32>(static_cast<s64>(t) - keys.time(i)) / static_cast<f32>(span);
    // Unsorted keys give any sign; the factor stays in 0..1.
    if (!(f > 0.f))
        return 0.f;
    return f < 1.f ? f : 1.f;
}

void CAnimationTrack::getValue(s32 t, void* out, bool interp)
{
    getValueAt(t, out, nullptr, interp);
}

void CAnimationTrack::applyValue(s32 t, void* target, bool interp)
{
    applyValueAt(t, target, nullptr, interp);
}

void CAnimationTrack::getValue(s32 t, void* out, s32& key, bool interp)
{
    getValueAt(t, out, &key, interp);
}

void CAnimationTrack::applyValue(s32 t, void* target, s32& key, bool interp)
{
    applyValueAt(t, target, &key, interp);
}

void CAnimationTrack::getValue(s32 t, void* out, f32 w, bool interp)
{
    getValueAt(t, out, nullptr, w, interp);
}

void CAnimationTrack::applyValue(s32 t, void* target, f32 w, bool interp)
{
    applyValueAt(t, target, nullptr, w, interp);
}

void CAnimationTrack::getValue(s32 t, void* out, s32& key, f32 w, bool interp)
{
    getValueAt(t, out, &key, w, interp);
}

void CAnimationTrack::applyValue(s32 t, void* target, s32& key, f32 w, bool interp)
{
    applyValueAt(t, target, &key, w, interp);
}

void CAnimationTrack::getValueAt(s32 t, void* out, s32* key, bool interp)
{
    storeKey(key, evaluate(
                      Keys, t, interp, [&](s32 i) { getKeyBasedValue(i, out); },
                      [&](s32 i, s32 j, f32 f) { getKeyBasedValue(i, j, f, out); }));
}

void CAnimationTrack::applyValueAt(s32 t, void* target, s32* key, bool interp)
{
    storeKey(key, evaluate(
                      Keys, t, interp, [&](s32 i) { applyKeyBasedValue(i, target); },
                      [&](s32 i, s32 j, f32 f) { applyKeyBasedValue(i, j, f, target); }));
}

void CAnimationTrack::getValueAt(s32 t, void* out, s32* key, f32 w, bool interp)
{
    storeKey(key, evaluate(
                      Keys, t, interp, [&](s32 i) { getKeyBasedValue(i, out, w); },
                      [&](s32 i, s32 j, f32 f) { getKeyBasedValue(i, j, f, out, w); }));
}

void CAnimationTrack::applyValueAt(s32 t, void* target, s32* key, f32 w, bool interp)
{
    storeKey(key, evaluate(
                      Keys, t, interp, [&](s32 i) { applyKeyBasedValue(i, target, w); },
                      [&](s32 i, s32 j, f32 f) { applyKeyBasedValue(i, j, f, target, w); }));
}

} // namespace collada
} // namespace viz
