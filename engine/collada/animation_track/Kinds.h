/*
 * Reads keys through SKeys, interpolates between two of them, blends the values of several tracks
 * and writes the result to a target. A kind passes itself to TKind as a template argument, so the
 * inherited defaults call back into its own key, keys and blend. Most values travel as untyped
 * bytes and are copied into locals before any arithmetic. The weighted forms mix the new value
 * into what out already holds, so out must be filled beforehand. Key indices are used as given;
 * the caller has to know that the keys exist.
 */
#pragma once

#include <cmath>
#include <cstring>

#include "engine/collada/SAnimation.h"
#include "engine/core/quaternion.h"
#include "engine/core/vizMath.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

//! The arithmetic of each track kind, shared by its per-instance and
//! stateless classes: how a key is stored, how keys interpolate, how values
//! of several tracks blend, and how a value reaches its target. Every
//! operation is static; TKind gives the defaults (apply as get, no
//! weighted forms, plain copies of ready values).
template <class K> struct TKind
{
    // Kinds that supply keyW, keysW and blendW set this to true. With the default of false the
    // three weighted functions below do nothing, and out keeps what it held.
    static constexpr bool Weighted = false;
    // The target is handed on as if it were out, so it must be the value's own memory. A kind that
    // targets an object in another way replaces this, as SVisibilityKind does.
    static void applyKey(const SKeys& k, s32 i, void* target) { K::key(k, i, target); }
    static void applyKeys(const SKeys& k, s32 i, s32 j, f32 f, void* target)
    {
        K::keys(k, i, j, f, target);
    }
    static void keyW(const SKeys&, s32, void*, f32) {}
    static void keysW(const SKeys&, s32, s32, f32, void*, f32) {}
    static void blendW(void*, f32*, s32, void*, f32) {}
    static void applyBlend(void* values, f32* weights, s32 count, void* target)
    {
        K::blend(values, weights, count, target);
    }
    static void applyValue(void* value, void* target) { std::memmove(target, value, K::ValueSize); }
    static void retrieve(void* target, void* out) { std::memmove(out, target, K::ValueSize); }
};

inline f32 lerp(f32 a, f32 b, f32 f)
{
    return a + f * (b - a);
}

inline void lerpFloats(const f32* a, const f32* b, f32 f, f32* out, u32 count)
{
    // out may be the same array as a or b, since a component is read before it is written.
    // SLightColorKind::keys relies on this.
    for (u32 c = 0; c < count; ++c)
        out[c] = lerp(a[c], b[c], f);
}

inline void loadFloats(f32* to, const void* from, u32 count)
{
    std::memcpy(to, from, 4 * count);
}

inline void storeFloats(void* to, const f32* from, u32 count)
{
    std::memcpy(to, from, 4 * count);
}

//! Spherical interpolation the short way round; nearly equal rotations mix
//! linearly and are normalised.
inline core::quaternion slerp(core::quaternion q1, const core::quaternion& q2, f32 t)
{
    f32 d = q1.dotProduct(q2);
    // q and -q are the same rotation. A negative dot product means the path to q2 would go the
    // long way, so q1 is negated; at t = 0 the result is then -q1, still the same rotation.
    if (d < 0.f) {
        q1 = core::quaternion(-q1.X, -q1.Y, -q1.Z, -q1.W);
        d = -d;
    }
    // The sine form divides by sin(theta), which nears 0 for nearly equal rotations, so it is kept
    // to d of about 0.95 or less. This also keeps a d that rounding has pushed above 1 away from
    // acos.
    if (1.f - d >= 0.05f) {
        const f32 theta = std::acos(d);
        const f32 s = std::sin(theta);
        const f32 a = std::sin((1.f - t) * theta) / s;
        const f32 b = std::sin(t * theta) / s;
        return core::quaternion(a * q1.X + b * q2.X, a * q1.Y + b * q2.Y, a * q1.Z + b * q2.Z,
                                a * q1.W + b * q2.W);
    }
    core::quaternion r((1.f - t) * q1.X + t * q2.X, (1.f - t) * q1.Y + t * q2.Y,
                       (1.f - t) * q1.Z + t * q2.Z, (1.f - t) * q1.W + t * q2.W);
    const f32 len2 = r.dotProduct(r);
    // The linear mix cuts across the arc and comes out short: for two unit rotations with d = 0.96
    // and t = 0.5, len2 is 0.98. A length of 0 is left alone to avoid dividing by it.
    if (len2 != 1.f && len2 > 0.f) {
        const f32 inv = 1.f / std::sqrt(len2);
        r = core::quaternion(r.X * inv, r.Y * inv, r.Z * inv, r.W * inv);
    }
    return r;
}

inline core::quaternion loadQuaternion(const void* p)
{
    f32 v[4];
    loadFloats(v, p, 4);
    return core::quaternion(v[0], v[1], v[2], v[3]);
}

inline void storeQuaternion(void* p, const core::quaternion& q)
{
    const f32 v[4] = {q.X, q.Y, q.Z, q.W};
    storeFloats(p, v, 4);
}

//! Values of N floats that mix linearly: positions, scales, particle vectors.
template <u32 N> struct TFloats
{
    //! out = w × v + (1 − w) × out per component.
    static void mix(const f32* v, void* out, f32 w)
    {
        f32 o[N];
        loadFloats(o, out, N);
        for (u32 c = 0; c < N; ++c)
            o[c] = w * v[c] + (1.f - w) * o[c];
        storeFloats(out, o, N);
    }
    //! Running weighted mean of count values, zero weights skipped; false
    //! (nothing formed) for no values.
    static bool mean(const void* values, const f32* weights, s32 count, f32* acc)
    {
        if (count <= 0)
            return false;
        const u8* bytes = static_cast<const u8*>(values);
        loadFloats(acc, bytes, N);
        // The weights need not sum to 1, as a value enters with its share of the sum so far.
        // Values 0 and 8 with weights 1 and 3 give 0 + 3/4 * 8 = 6. If the first weight is 0, the
        // next non-zero one has share 1 and replaces the first value.
        f32 sum = weights[0];
        for (s32 j = 1; j < count; ++j) {
            // Skipping also prevents 0 / 0 while the sum is still 0. If the weights are all 0, the
            // first value stays.
            if (weights[j] == 0.f)
                continue;
            sum += weights[j];
            f32 v[N];
            loadFloats(v, bytes + static_cast<size_t>(j) * 4 * N, N);
            for (u32 c = 0; c < N; ++c)
                acc[c] += (weights[j] / sum) * (v[c] - acc[c]);
        }
        return true;
    }
};

//! Three floats a key: translations, scales and vector parameters.
template <bool FirstZeroTest> struct TVectorKind : TKind<TVectorKind<FirstZeroTest>>
{
    static constexpr u32 KeySize = 12;
    static constexpr s32 ValueSize = 12;
    static constexpr bool Weighted = true;
    static void value(const SKeys& k, s32 i, f32* v) { loadFloats(v, k.value(i, 12), 3); }
    static void value(const SKeys& k, s32 i, s32 j, f32 f, f32* v)
    {
        f32 a[3], b[3];
        value(k, i, a);
        value(k, j, b);
        lerpFloats(a, b, f, v, 3);
    }
    static void key(const SKeys& k, s32 i, void* out)
    {
        f32 v[3];
        value(k, i, v);
        storeFloats(out, v, 3);
    }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        f32 v[3];
        value(k, i, j, f, v);
        storeFloats(out, v, 3);
    }
    static void keyW(const SKeys& k, s32 i, void* out, f32 w)
    {
        f32 v[3];
        value(k, i, v);
        TFloats<3>::mix(v, out, w);
    }
    static void keysW(const SKeys& k, s32 i, s32 j, f32 f, void* out, f32 w)
    {
        f32 v[3];
        value(k, i, j, f, v);
        TFloats<3>::mix(v, out, w);
    }
    //! A first weight of 0 gives the second value when there are two.
    static bool form(void* values, f32* weights, s32 count, f32* acc)
    {
        // This copies the second value exactly, where the mean would reach it as a + (b - a) and
        // could round. It also decides the case of two zero weights: here the second value wins,
        // in the mean the first.
        if (FirstZeroTest && count == 2 && weights[0] == 0.f) {
            loadFloats(acc, static_cast<u8*>(values) + 12, 3);
            return true;
        }
        return TFloats<3>::mean(values, weights, count, acc);
    }
    static void blend(void* values, f32* weights, s32 count, void* out)
    {
        f32 acc[3];
        if (form(values, weights, count, acc))
            storeFloats(out, acc, 3);
    }
    static void blendW(void* values, f32* weights, s32 count, void* out, f32 w)
    {
        // The zeros stand when form has no values to work on. The mix then pulls out towards 0: a
        // component of 4 with w = 0.25 becomes 3.
        f32 acc[3] = {0.f, 0.f, 0.f};
        form(values, weights, count, acc);
        TFloats<3>::mix(acc, out, w);
    }
};

//! One float a key, written into component C of a three-float vector.
template <u32 C> struct TComponentKind : TKind<TComponentKind<C>>
{
    typedef TVectorKind<true> Whole;
    static constexpr u32 KeySize = 4;
    // A key is one float but a value is the whole vector, so the key functions fill four of its
    // twelve bytes. The caller must have set the other two components of out.
    static constexpr s32 ValueSize = 12;
    static constexpr bool Weighted = true;
    static void write(void* out, f32 v) { storeFloats(static_cast<u8*>(out) + 4 * C, &v, 1); }
    static void mixInto(void* out, f32 v, f32 w)
    {
        f32 o;
        loadFloats(&o, static_cast<u8*>(out) + 4 * C, 1);
        write(out, w * v + (1.f - w) * o);
    }
    static void key(const SKeys& k, s32 i, void* out) { write(out, k.f32At(i)); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        write(out, lerp(k.f32At(i), k.f32At(j), f));
    }
    static void keyW(const SKeys& k, s32 i, void* out, f32 w) { mixInto(out, k.f32At(i), w); }
    static void keysW(const SKeys& k, s32 i, s32 j, f32 f, void* out, f32 w)
    {
        mixInto(out, lerp(k.f32At(i), k.f32At(j), f), w);
    }
    static void blend(void* values, f32* weights, s32 count, void* out)
    {
        Whole::blend(values, weights, count, out);
    }
    static void blendW(void* values, f32* weights, s32 count, void* out, f32 w)
    {
        Whole::blendW(values, weights, count, out, w);
    }
};

//! Quaternion blending shared by the rotation kinds.
struct SQuaternionBlend
{
    static bool form(void* values, f32* weights, s32 count, core::quaternion& acc)
    {
        if (count <= 0)
            return false;
        const u8* bytes = static_cast<const u8*>(values);
        auto at = [&](s32 j) { return loadQuaternion(bytes + 16 * static_cast<size_t>(j)); };
        if (count == 1) {
            acc = at(0);
        } else if (count == 2) {
            // Weights of 1 and 3 give a slerp at 3/4. Testing the second weight first means two
            // zero weights give the first value instead of 0 / 0.
            if (weights[1] == 0.f)
                acc = at(0);
            else if (weights[1] == 1.f)
                acc = at(1);
            else
                acc = slerp(at(0), at(1), weights[1] / (weights[1] + weights[0]));
        } else {
            s32 j0 = 0;
            // Starting at the first non-zero weight keeps unweighted rotations out of the result
            // and makes sum non-zero before the slerps divide by it. If there is no such weight,
            // the identity is the result.
            while (j0 < count && weights[j0] == 0.f)
                ++j0;
            acc = core::quaternion(0.f, 0.f, 0.f, 1.f);
            if (j0 == count)
                return true;
            acc = at(j0);
            f32 sum = weights[j0];
            if (sum == 1.f)
                return true;
            for (s32 j = j0 + 1; j < count; ++j) {
                if (weights[j] == 0.f)
                    continue;
                // Weights 0.5, 0.25 and 0.25 give slerps at 1/3 and then 1/4, so the earlier
                // values keep their proportions.
                sum += weights[j];
                acc = slerp(acc, at(j), weights[j] / sum);
            }
        }
        return true;
    }
    static void blend(void* values, f32* weights, s32 count, void* out)
    {
        core::quaternion acc;
        if (form(values, weights, count, acc))
            storeQuaternion(out, acc);
    }
    static void blendW(void* values, f32* weights, s32 count, void* out, f32 w)
    {
        // Without values acc stays the identity, and out is turned towards no rotation by w.
        core::quaternion acc(0.f, 0.f, 0.f, 1.f);
        form(values, weights, count, acc);
        storeQuaternion(out, slerp(loadQuaternion(out), acc, w));
    }
};

//! Four floats x, y, z, w a key.
struct SQuaternionKind : TKind<SQuaternionKind>, SQuaternionBlend
{
    // Both bases declare blendW. The using declarations at the end pick the one from
    // SQuaternionBlend; without them the name would be ambiguous.
    static constexpr u32 KeySize = 16;
    static constexpr s32 ValueSize = 16;
    static constexpr bool Weighted = true;
    static core::quaternion value(const SKeys& k, s32 i) { return loadQuaternion(k.value(i, 16)); }
    static void key(const SKeys& k, s32 i, void* out) { storeQuaternion(out, value(k, i)); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        storeQuaternion(out, slerp(value(k, i), value(k, j), f));
    }
    static void keyW(const SKeys& k, s32 i, void* out, f32 w)
    {
        storeQuaternion(out, slerp(loadQuaternion(out), value(k, i), w));
    }
    static void keysW(const SKeys& k, s32 i, s32 j, f32 f, void* out, f32 w)
    {
        storeQuaternion(out, slerp(loadQuaternion(out), slerp(value(k, i), value(k, j), f), w));
    }
    using SQuaternionBlend::blend;
    using SQuaternionBlend::blendW;
};

//! An angle in radians a key, turning about the target's current axis.
struct SQuaternionAngleKind : TKind<SQuaternionAngleKind>, SQuaternionBlend
{
    static constexpr u32 KeySize = 4;
    // The key is an angle but the value is a quaternion, and turn reads the axis from out. out
    // must therefore hold a rotation before the call.
    static constexpr s32 ValueSize = 16;
    static constexpr bool Weighted = true;
    static void turn(void* out, f32 a)
    {
        const core::quaternion q = loadQuaternion(out);
        const f32 len = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z);
        // Y is the fallback axis when out has none to give, as for the identity, whose x, y and z
        // are 0, or when its w is outside -1 to 1.
        f32 ax = 0.f, ay = 1.f, az = 0.f;
        if (!(std::fabs(len) <= 0.000001f || q.W > 1.f || q.W < -1.f)) {
            ax = q.X / len;
            ay = q.Y / len;
            az = q.Z / len;
        }
        // A quaternion stores half the angle: turning the identity to pi gives x, y, z, w of about
        // 0, 1, 0, 0.
        const f32 s = std::sin(a / 2.f);
        storeQuaternion(out, core::quaternion(ax * s, ay * s, az * s, std::cos(a / 2.f)));
    }
    static void key(const SKeys& k, s32 i, void* out) { turn(out, k.f32At(i)); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        turn(out, lerp(k.f32At(i), k.f32At(j), f));
    }
    //! The weighted forms turn about Y.
    static void mixY(void* out, f32 a, f32 w)
    {
        const core::quaternion v(0.f, std::sin(a / 2.f), 0.f, std::cos(a / 2.f));
        storeQuaternion(out, slerp(loadQuaternion(out), v, w));
    }
    static void keyW(const SKeys& k, s32 i, void* out, f32 w) { mixY(out, k.f32At(i), w); }
    static void keysW(const SKeys& k, s32 i, s32 j, f32 f, void* out, f32 w)
    {
        mixY(out, lerp(k.f32At(i), k.f32At(j), f), w);
    }
    using SQuaternionBlend::blend;
    using SQuaternionBlend::blendW;
};

//! One float a key: morph weights and float particle parameters.
struct SFloatKind : TKind<SFloatKind>
{
    static constexpr u32 KeySize = 4;
    static constexpr s32 ValueSize = 4;
    static void key(const SKeys& k, s32 i, void* out) { write(out, k.f32At(i)); }
    static void write(void* out, f32 v) { storeFloats(out, &v, 1); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        write(out, lerp(k.f32At(i), k.f32At(j), f));
    }
    static void blend(void* values, f32* weights, s32 count, void* out)
    {
        // This is a plain sum, not a mean: values 2 and 4 with weights 0.5 and 0.25 give 2,
        // without dividing by 0.75. No values write 0, where the vector kinds leave out alone.
        f32 sum = 0.f;
        for (s32 j = 0; j < count; ++j) {
            f32 v;
            loadFloats(&v, static_cast<u8*>(values) + 4 * static_cast<size_t>(j), 1);
            sum += v * weights[j];
        }
        write(out, sum);
    }
};

//! Three bytes red, green, blue a key, into the first three floats of a
//! four-float colour.
struct SLightColorKind : TKind<SLightColorKind>
{
    static constexpr u32 KeySize = 3;
    static constexpr s32 ValueSize = 16;
    static void value(const SKeys& k, s32 i, f32* rgb)
    {
        const u8* p = k.value(i, 3);
        for (u32 c = 0; c < 3; ++c)
            rgb[c] = static_cast<f32>(p[c]) / 255.0f;
    }
    static void key(const SKeys& k, s32 i, void* out)
    {
        f32 v[3];
        value(k, i, v);
        // Three floats are stored, so the fourth float of out keeps its value. blend, in contrast,
        // mixes and writes four.
        storeFloats(out, v, 3);
    }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        f32 a[3], b[3];
        value(k, i, a);
        value(k, j, b);
        lerpFloats(a, b, f, a, 3);
        storeFloats(out, a, 3);
    }
    static f32 clamp01(f32 t) { return t > 0.f ? (t < 1.f ? t : 1.f) : 0.f; }
    static void blend(void* values, f32* weights, s32 count, void* out)
    {
        if (count <= 0)
            return;
        const u8* bytes = static_cast<const u8*>(values);
        f32 acc[4];
        loadFloats(acc, bytes, 4);
        auto mixIn = [&](s32 j, f32 t) {
            f32 v[4];
            loadFloats(v, bytes + 16 * static_cast<size_t>(j), 4);
            for (u32 c = 0; c < 4; ++c)
                acc[c] = t * v[c] + (1.f - t) * acc[c];
        };
        // The first weight is tested before dividing, so two zero weights give the second value
        // rather than 0 / 0.
        if (count == 2) {
            if (weights[0] == 0.f)
                mixIn(1, 1.f);
            else if (weights[1] != 0.f)
                mixIn(1, clamp01(weights[1] / (weights[0] + weights[1])));
        } else {
            f32 sum = weights[0];
            for (s32 j = 1; j < count; ++j) {
                if (weights[j] == 0.f)
                    continue;
                sum += weights[j];
                mixIn(j, clamp01(weights[j] / sum));
            }
        }
        storeFloats(out, acc, 4);
    }
};

//! One float a key; 1.0 or more shows the node. Values are 32-bit 0 or 1;
//! the target of the apply forms is the node itself.
struct SVisibilityKind : TKind<SVisibilityKind>
{
    static constexpr u32 KeySize = 4;
    static constexpr s32 ValueSize = 4;
    static bool visible(const SKeys& k, s32 i) { return k.f32At(i) >= 1.0f; }
    static void key(const SKeys& k, s32 i, void* out)
    {
        const s32 v = visible(k, i) ? 1 : 0;
        std::memcpy(out, &v, 4);
    }
    static void keys(const SKeys& k, s32 i, s32, f32, void* out) { key(k, i, out); }
    static void applyKey(const SKeys& k, s32 i, void* target)
    {
        static_cast<scene::ISceneNode*>(target)->setVisible(visible(k, i));
    }
    static void applyKeys(const SKeys& k, s32 i, s32, f32, void* target) { applyKey(k, i, target); }
    //! The index of the first value with a weight that hides, or count.
    static s32 firstHidden(const void* values, const f32* weights, s32 count)
    {
        // A zero weight takes a value out of the vote, so a hidden track that has faded out cannot
        // hide the node.
        for (s32 j = 0; j < count; ++j) {
            s32 v;
            std::memcpy(&v, static_cast<const u8*>(values) + 4 * static_cast<size_t>(j), 4);
            if (weights[j] != 0.f && v == 0)
                return j;
        }
        return count;
    }
    static void blend(void* values, f32* weights, s32 count, void* out)
    {
        // One weighted hidden value is enough: values 1 and 0 with weights 0.9 and 0.1 give 0.
        // With no values the search returns count, which means visible.
        const s32 v = firstHidden(values, weights, count) < count ? 0 : 1;
        std::memcpy(out, &v, 4);
    }
    static void applyBlend(void* values, f32* weights, s32 count, void* target)
    {
        static_cast<scene::ISceneNode*>(target)->setVisible(firstHidden(values, weights, count) >=
                                                            count);
    }
    static void applyValue(void* value, void* target)
    {
        static_cast<scene::ISceneNode*>(target)->setVisible(*static_cast<u8*>(value) != 0);
    }
    static void retrieve(void* target, void* out)
    {
        *static_cast<u8*>(out) = static_cast<scene::ISceneNode*>(target)->isVisible() ? 1 : 0;
    }
};

//! One float 0..1 a key: the diffuse alpha of a material.
struct STransparencyKind : TKind<STransparencyKind>
{
    static constexpr u32 KeySize = 4;
    // A value is a complete material, so the out of key and keys must point at a constructed
    // SMaterial, which they edit in place.
    static constexpr s32 ValueSize = sizeof(video::SMaterial);
    static void setAlpha(void* target, f32 v)
    {
        video::SMaterial& m = *static_cast<video::SMaterial*>(target);
        // A v of 0.2 gives an alpha of 51. If the material already has that alpha, the setter and
        // its dirty marking are skipped.
        const u32 alpha = core::saturate_cast<u32>(v * 255.0f);
        if (alpha == m.DiffuseColor.getAlpha())
            return;
        video::SColor c = m.DiffuseColor;
        c.setAlpha(alpha & 0xFF);
        m.setDiffuseColor(c);
    }
    static void key(const SKeys& k, s32 i, void* out) { setAlpha(out, k.f32At(i)); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 f, void* out)
    {
        setAlpha(out, lerp(k.f32At(i), k.f32At(j), f));
    }
    // Materials are not blended. The inherited applyBlend calls this, so it leaves the target
    // unchanged too.
    static void blend(void*, f32*, s32, void*) {}
    //! Through the material's own assignment, which owns its textures and
    //! texture matrices.
    static void applyValue(void* value, void* target)
    {
        *static_cast<video::SMaterial*>(target) = *static_cast<video::SMaterial*>(value);
    }
    static void retrieve(void* target, void* out) { applyValue(target, out); }
};

} // namespace animation_track
} // namespace collada
} // namespace viz
