/*
 * Offers the texture transform without a bound record: the caller passes the SAnimation with the
 * call, so one shared object can serve many tracks. Computing, blending and applying are left to
 * STextureTransformKind.
 */
#include "engine/collada/animation_track/CTextureTransformEx.h"

#include "engine/collada/animation_track/STextureTransformKind.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

// CTextureTransform hands out this object's address, so callers must not delete it.
CTextureTransformEx CTextureTransformEx::s_Instance;

CTextureTransformEx::CTextureTransformEx() : CAnimationTrackEx(STextureTransformKind::KeySize)
{}

s32 CTextureTransformEx::getValueSize() const
{
    return STextureTransformKind::ValueSize;
}

void CTextureTransformEx::getBlendedValue(void* values, f32* weights, s32 count, void* out) const
{
    STextureTransformKind::blend(values, weights, count, out);
}

void CTextureTransformEx::applyBlendedValue(void* values, f32* weights, s32 count,
                                            void* target) const
{
    // The blend is formed on the five floats before they are applied, since finished matrices are
    // not what is mixed.
    f32 value[5];
    STextureTransformKind::blend(values, weights, count, value);
    STextureTransformKind::applyValue(value, target);
}

void CTextureTransformEx::getValue(const SAnimation& anim, s32 t, void* out, s32&,
                                   bool interp) const
{
    STextureTransformKind::compute(anim, t, static_cast<f32*>(out), interp);
}

void CTextureTransformEx::applyValue(void* value, void* target) const
{
    STextureTransformKind::applyValue(value, target);
}

} // namespace animation_track
} // namespace collada
} // namespace viz
