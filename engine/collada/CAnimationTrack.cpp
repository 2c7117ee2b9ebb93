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
    const s64 span = static_cast<s64>(keys.time(i + 1)) - keys.time(i);
    if (span == 0)
        return 0.f;
    const f32 f = static_cast<f32>(static_cast<s64>(t) - keys.time(i)) / static_cast<f32>(span);
    // Unsorted keys give any sign; the factor stays in 0..1.
    if (!(f > 0.f))
        return 0.f;
    return f < 1.f ? f : 1.f;
}

void CAnimationTrack::getValue(s32 t, void* out, bool interp)
{
    evaluate(
        Keys, t, interp, [&](s32 i) { getKeyBasedValue(i, out); },
        [&](s32 i, s32 j, f32 f) { getKeyBasedValue(i, j, f, out); });
}

void CAnimationTrack::applyValue(s32 t, void* target, bool interp)
{
    evaluate(
        Keys, t, interp, [&](s32 i) { applyKeyBasedValue(i, target); },
        [&](s32 i, s32 j, f32 f) { applyKeyBasedValue(i, j, f, target); });
}

void CAnimationTrack::getValue(s32 t, void* out, s32& key, bool interp)
{
    const s32 i = evaluate(
        Keys, t, interp, [&](s32 k) { getKeyBasedValue(k, out); },
        [&](s32 k, s32 j, f32 f) { getKeyBasedValue(k, j, f, out); });
    if (i >= 0)
        key = i;
}

void CAnimationTrack::applyValue(s32 t, void* target, s32& key, bool interp)
{
    const s32 i = evaluate(
        Keys, t, interp, [&](s32 k) { applyKeyBasedValue(k, target); },
        [&](s32 k, s32 j, f32 f) { applyKeyBasedValue(k, j, f, target); });
    if (i >= 0)
        key = i;
}

void CAnimationTrack::getValue(s32 t, void* out, f32 w, bool interp)
{
    evaluate(
        Keys, t, interp, [&](s32 i) { getKeyBasedValue(i, out, w); },
        [&](s32 i, s32 j, f32 f) { getKeyBasedValue(i, j, f, out, w); });
}

void CAnimationTrack::applyValue(s32 t, void* target, f32 w, bool interp)
{
    evaluate(
        Keys, t, interp, [&](s32 i) { applyKeyBasedValue(i, target, w); },
        [&](s32 i, s32 j, f32 f) { applyKeyBasedValue(i, j, f, target, w); });
}

void CAnimationTrack::getValue(s32 t, void* out, s32& key, f32 w, bool interp)
{
    const s32 i = evaluate(
        Keys, t, interp, [&](s32 k) { getKeyBasedValue(k, out, w); },
        [&](s32 k, s32 j, f32 f) { getKeyBasedValue(k, j, f, out, w); });
    if (i >= 0)
        key = i;
}

void CAnimationTrack::applyValue(s32 t, void* target, s32& key, f32 w, bool interp)
{
    const s32 i = evaluate(
        Keys, t, interp, [&](s32 k) { applyKeyBasedValue(k, target, w); },
        [&](s32 k, s32 j, f32 f) { applyKeyBasedValue(k, j, f, target, w); });
    if (i >= 0)
        key = i;
}

} // namespace collada
} // namespace viz
