/*
 * Evaluates, mixes and applies an animated texture transform held as five plain floats. compute
 * builds such a value from a record at a given time, blend merges several of them, and applyValue
 * turns one into a matrix on the material. The three share only the component order and the
 * 20-byte size, and keep nothing between calls.
 */
#include "engine/collada/animation_track/STextureTransformKind.h"

#include <cmath>
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/collada/CAnimationTrack.h"
#include "engine/core/CMatrix4.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

void STextureTransformKind::compute(const SAnimation& anim, s32 t, f32* out, bool interp)
{
    static const f32 Identity[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
    const u8* base = anim.getBaseValue(20);
    std::memcpy(out, base ? static_cast<const void*>(base) : Identity, 20);

    const res::vector<SChannel> channels = anim.getChannels();
    // A channel or sampler without a partner is ignored: five channels and three samplers give
    // three passes.
    const s32 count =
        channels.size() < anim.getSamplers().size() ? channels.size() : anim.getSamplers().size();
    for (s32 j = 0; j < count; ++j) {
        SKeys keys;
        // A sampler without usable keys leaves its component at the base value.
        if (!anim.getKeys(j, KeySize, keys) || keys.Count == 0)
            continue;
        const s32 i = CAnimationTrack::findKey(keys, t);
        f32 v;
        // The last key has no successor, so it is taken as it stands; reading key i + 1 there
        // would run past the end.
        if (t == keys.time(i) || i == keys.Count - 1) {
            v = keys.f32At(i);
            interp = false;
        } else if (interp && keys.Interpolation != 0) {
            // Linear between two keys: values 2 and 6 with a factor of 0.25 give 3.
            const f32 a = keys.f32At(i);
            v = a + CAnimationTrack::getFactor(keys, i, t) * (keys.f32At(i + 1) - a);
        } else {
            v = keys.f32At(i);
        }
        // The low byte of the type, 1 to 5, picks out[0] to out[4]; other values write nothing,
        // which keeps the store inside the five floats.
        const u32 component = static_cast<u32>(channels[j].getType() & 0xFF);
        if (component >= 1 && component <= 5)
            out[component - 1] = v;
    }
}

void STextureTransformKind::applyValue(const void* value, void* material)
{
    f32 v[5];
    std::memcpy(v, value, 20);
    const f32 r = v[2] / 180.f * 3.141596f;
    const f32 c = std::cos(r);
    const f32 s = std::sin(r);
    const f32 ou = v[0], ov = v[1], su = v[3], sv = v[4];
    // The elements start uninitialised, so the loop must clear those that are not assigned below.
    core::CMatrix4<f32> m(core::CMatrix4<f32>::EM4CONST_NOTHING);
    for (u32 i = 0; i < 16; ++i)
        m[i] = 0.f;
    m[0] = su * c;
    m[1] = sv * s;
    m[4] = -(s * su);
    m[5] = sv * c;
    // These two terms turn the texture about its centre (0.5, 0.5) before scale and offset. At 180
    // degrees with scale 1 and offset 0, m[0] is about -1 and m[8] about 1, so u becomes 1 - u.
    m[8] = ou + su * (0.5f - 0.5f * c + 0.5f * s);
    m[9] = ov + sv * (0.5f - 0.5f * s - 0.5f * c);
    m[10] = 1.f;
    m[15] = 1.f;
    m.setDefinitelyIdentityMatrix(false);

    video::SMaterial& target = *static_cast<video::SMaterial*>(material);
    target.DirtyFlags |= video::EMD_TEXTURE_MATRIX;
    video::SMaterialLayer& layer = target.TextureLayer[0];
    // The matrix is allocated at first use and later overwritten in place, so the layer keeps the
    // same pointer.
    if (!layer.TextureMatrix)
        layer.TextureMatrix = VIZ_NEW core::CMatrix4<f32>(m);
    else
        *layer.TextureMatrix = m;
}

void STextureTransformKind::blend(const void* values, const f32* weights, s32 count, void* out)
{
    // Starting from the identity means a count of 0 yields the identity. Scales 2 and 4 at weights
    // 0.5 each give 1 + 0.5 + 1.5 = 3.
    f32 acc[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
    for (s32 j = 0; j < count; ++j) {
        f32 v[5];
        std::memcpy(v, static_cast<const u8*>(values) + 20 * static_cast<size_t>(j), 20);
        for (u32 c = 0; c < 3; ++c)
            acc[c] += weights[j] * v[c];
        for (u32 c = 3; c < 5; ++c)
            acc[c] += weights[j] * (v[c] - 1.f);
    }
    // Written only after the inputs have been read, so out may overlap values.
    std::memcpy(out, acc, 20);
}

} // namespace animation_track
} // namespace collada
} // namespace viz
