/*
 * Hands the work of a texture transform track to STextureTransformKind, adding the record that
 * this track is bound to. A time goes through compute into five floats and from there into the
 * target, while blends are applied by the shared stateless object.
 */
#include "engine/collada/animation_track/CTextureTransform.h"

#include "engine/collada/animation_track/CTextureTransformEx.h"
#include "engine/collada/animation_track/STextureTransformKind.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

CTextureTransform::CTextureTransform(const SAnimation& anim)
    : CAnimationTrack(anim, STextureTransformKind::KeySize)
{}

s32 CTextureTransform::getValueSize() const
{
    return STextureTransformKind::ValueSize;
}

void CTextureTransform::getBlendedValue(void* values, f32* weights, s32 count, void* out)
{
    STextureTransformKind::blend(values, weights, count, out);
}

void CTextureTransform::applyBlendedValue(void* values, f32* weights, s32 count, void* target)
{
    CTextureTransformEx::s_Instance.applyBlendedValue(values, weights, count, target);
}

IAnimationTrackEx* CTextureTransform::getAnimationTrackEx() const
{
    return &CTextureTransformEx::s_Instance;
}

void CTextureTransform::applyValue(s32 t, void* target, s32&, bool interp)
{
    // The floats stay local because the target takes a matrix, not these values.
    f32 value[5];
    STextureTransformKind::compute(Animation, t, value, interp);
    STextureTransformKind::applyValue(value, target);
}

} // namespace animation_track
} // namespace collada
} // namespace viz
