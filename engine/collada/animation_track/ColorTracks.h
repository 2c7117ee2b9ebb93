#pragma once

#include <cstring>

#include "engine/collada/CAnimationTrack.h"
#include "engine/collada/CAnimationTrackEx.h"
#include "engine/core/vizMath.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

// Material-colour tracks: twenty members (ambient, diffuse, specular and
// emissive colours, whole or one component), composed from a target
// policy, a component policy and the shared blend. Values are whole
// colours of four bytes in SColor's memory order (red, green, blue, alpha).

inline video::SColor loadColor(const void* p)
{
    u32 bits;
    std::memcpy(&bits, p, 4);
    return video::SColor(bits);
}

inline void storeColor(void* p, const video::SColor& c)
{
    std::memcpy(p, &c.color, 4);
}

// Target policies: the material colour a value is applied to, through the
// material's own setters (dirty bits and the colour-material bit).

class CColorMaterialAmbientApplyValueEx
{
public:
    static video::SColor get(const video::SMaterial& m) { return m.AmbientColor; }
    static void apply(video::SMaterial& m, const video::SColor& c) { m.setAmbientColor(c); }
};

class CColorMaterialDiffuseApplyValueEx
{
public:
    static video::SColor get(const video::SMaterial& m) { return m.DiffuseColor; }
    static void apply(video::SMaterial& m, const video::SColor& c) { m.setDiffuseColor(c); }
};

class CColorMaterialSpecularApplyValueEx
{
public:
    static video::SColor get(const video::SMaterial& m) { return m.SpecularColor; }
    static void apply(video::SMaterial& m, const video::SColor& c) { m.setSpecularColor(c); }
};

class CColorMaterialEmissiveApplyValueEx
{
public:
    static video::SColor get(const video::SMaterial& m) { return m.EmissiveColor; }
    static void apply(video::SMaterial& m, const video::SColor& c) { m.setEmissiveColor(c); }
};

// Component policies: the whole colour, or byte 0 to 3 of it.

class CColorSetComponent
{
public:
    static constexpr u32 KeySize = 4;
};

template <u32 Byte> class TColorByteSetComponent
{
public:
    static constexpr u32 KeySize = 1;
    static constexpr u32 Index = Byte;
};

class CColorRedSetComponent : public TColorByteSetComponent<0>
{
};
class CColorGreenSetComponent : public TColorByteSetComponent<1>
{
};
class CColorBlueSetComponent : public TColorByteSetComponent<2>
{
};
class CColorAlphaSetComponent : public TColorByteSetComponent<3>
{
};

//! Reads a whole colour a key.
template <class C = CColorSetComponent> class CColorGetKeyBaseValueEx : public C
{
public:
    static void key(const SKeys& k, s32 i, u8* dest) { std::memcpy(dest, k.value(i, 4), 4); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 t, u8* dest)
    {
        storeColor(dest,
                   loadColor(k.value(i, 4)).getInterpolated(loadColor(k.value(j, 4)), 1.f - t));
    }
};

//! Reads one byte a key into component C.
template <class C> class CColorComponentGetKeyBaseValueEx : public C
{
public:
    static void key(const SKeys& k, s32 i, u8* dest) { dest[C::Index] = *k.value(i, 1); }
    static void keys(const SKeys& k, s32 i, s32 j, f32 t, u8* dest)
    {
        const s32 k0 = *k.value(i, 1);
        const s32 k1 = *k.value(j, 1);
        const f32 v = static_cast<f32>(k0) + t * static_cast<f32>(k1 - k0);
        dest[C::Index] = static_cast<u8>(core::saturate_cast<u32>(v) & 0xFF);
    }
};

//! The value at one key and between two: the base value first, then what
//! the reader writes.
template <class Target, class Reader> class CColorKeyBasedValueEx : public Target, public Reader
{
public:
    static constexpr u32 KeySize = Reader::KeySize;
    static void base(const SAnimation& anim, u8* dest)
    {
        if (const u8* value = anim.getBaseValue(4))
            std::memcpy(dest, value, 4);
    }
    static void getKeyBasedValueEx(const SAnimation& anim, const SKeys& k, s32 i, void* dest)
    {
        base(anim, static_cast<u8*>(dest));
        Reader::key(k, i, static_cast<u8*>(dest));
    }
    static void getKeyBasedValueEx(const SAnimation& anim, const SKeys& k, s32 i, s32 j, f32 t,
                                   void* dest)
    {
        base(anim, static_cast<u8*>(dest));
        Reader::keys(k, i, j, t, static_cast<u8*>(dest));
    }
};

//! The weighted blend of whole colours.
template <class Target> class CColorGetBlendingValueEx : public Target
{
public:
    static void getBlendedValueEx(void* values, f32* weights, s32 count, void* destination)
    {
        if (count <= 0)
            return;
        const u8* bytes = static_cast<const u8*>(values);
        auto at = [&](s32 i) { return loadColor(bytes + 4 * static_cast<size_t>(i)); };
        if (count == 1) {
            storeColor(destination, at(0));
            return;
        }
        if (count == 2 && weights[0] == 0.f) {
            storeColor(destination, at(1));
            return;
        }
        if (count == 2 && weights[1] == 0.f) {
            storeColor(destination, at(0));
            return;
        }
        video::SColor acc = at(0);
        f32 sum = weights[0];
        for (s32 i = 1; i < count; ++i) {
            if (weights[i] == 0.f)
                continue;
            sum += weights[i];
            acc = at(i).getInterpolated(acc, weights[i] / sum);
        }
        storeColor(destination, acc);
    }
};

class CColorGetValueSizeEx
{
public:
    static constexpr s32 ValueSize = 4;
};

//! Joins blending, value size and key-based value.
template <class Blending, class ValueSize, class KeyBased>
class CAnimationTrackExMixin : public Blending, public ValueSize, public KeyBased
{
public:
    typedef Blending BlendingPolicy;
    typedef KeyBased KeyBasedPolicy;
};

template <class KeyBased, class Target>
class CColorCommonAnimationTrackExMixin
    : public CAnimationTrackExMixin<CColorGetBlendingValueEx<Target>, CColorGetValueSizeEx,
                                    KeyBased>
{
public:
    typedef Target TargetPolicy;
};

//! The stateless form of a member: one shared object, made on first use.
template <class Mixin> class CColorCommonVirtualEx : public Mixin, public CAnimationTrackEx
{
public:
    typedef typename Mixin::TargetPolicy Target;
    typedef typename Mixin::KeyBasedPolicy KeyBased;

    CColorCommonVirtualEx() : CAnimationTrackEx(KeyBased::KeySize) {}

    static CColorCommonVirtualEx& getInstance()
    {
        static CColorCommonVirtualEx s_Instance;
        return s_Instance;
    }

    using CAnimationTrackEx::applyValue;
    using IAnimationTrackEx::applyBlendedValue;
    using IAnimationTrackEx::getBlendedValue;
    using IAnimationTrackEx::getKeyBasedValue;

    s32 getValueSize() const override { return Mixin::ValueSize; }
    void getBlendedValue(void* values, f32* weights, s32 count, void* out) const override
    {
        Mixin::BlendingPolicy::getBlendedValueEx(values, weights, count, out);
    }
    //! A blend of no values applies nothing.
    void applyBlendedValue(void* values, f32* weights, s32 count, void* target) const override
    {
        if (count <= 0)
            return;
        u8 value[4];
        Mixin::BlendingPolicy::getBlendedValueEx(values, weights, count, value);
        applyColor(value, target);
    }
    void getKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f, void* out) const override
    {
        SKeys k;
        if (getKeys(anim, k, i, j))
            KeyBased::getKeyBasedValueEx(anim, k, i, j, f, out);
    }
    void getKeyBasedValue(const SAnimation& anim, s32 i, void* out) const override
    {
        SKeys k;
        if (getKeys(anim, k, i))
            KeyBased::getKeyBasedValueEx(anim, k, i, out);
    }
    //! Key-based values reach the material whole: a component without a
    //! base value keeps the material's other bytes.
    void applyKeyBasedValue(const SAnimation& anim, s32 i, s32 j, f32 f,
                            void* target) const override
    {
        SKeys k;
        if (!getKeys(anim, k, i, j))
            return;
        u8 value[4];
        storeColor(value, Target::get(*static_cast<video::SMaterial*>(target)));
        KeyBased::getKeyBasedValueEx(anim, k, i, j, f, value);
        applyColor(value, target);
    }
    void applyKeyBasedValue(const SAnimation& anim, s32 i, void* target) const override
    {
        SKeys k;
        if (!getKeys(anim, k, i))
            return;
        u8 value[4];
        storeColor(value, Target::get(*static_cast<video::SMaterial*>(target)));
        KeyBased::getKeyBasedValueEx(anim, k, i, value);
        applyColor(value, target);
    }
    void applyValue(void* value, void* target) const override { applyColor(value, target); }
    void retrieveValue(void* target, void* out) const override
    {
        storeColor(out, Target::get(*static_cast<video::SMaterial*>(target)));
    }

    static void applyColor(const void* value, void* target)
    {
        Target::apply(*static_cast<video::SMaterial*>(target), loadColor(value));
    }
};

//! The per-instance form of a member, bound to one record; Ex is the
//! stateless form of the same member.
template <class Ex> class CColorCommonVirtual : public CAnimationTrack
{
public:
    typedef typename Ex::Target Target;
    typedef typename Ex::KeyBased KeyBased;

    explicit CColorCommonVirtual(const SAnimation& anim) : CAnimationTrack(anim, KeyBased::KeySize)
    {}

    using CAnimationTrack::applyBlendedValue;
    using CAnimationTrack::applyKeyBasedValue;
    using CAnimationTrack::applyValue;
    using CAnimationTrack::getBlendedValue;
    using CAnimationTrack::getKeyBasedValue;

    s32 getValueSize() const override { return 4; }
    void getBlendedValue(void* values, f32* weights, s32 count, void* out) override
    {
        Ex::BlendingPolicy::getBlendedValueEx(values, weights, count, out);
    }
    void applyBlendedValue(void* values, f32* weights, s32 count, void* target) override
    {
        Ex::getInstance().applyBlendedValue(values, weights, count, target);
    }
    void getKeyBasedValue(s32 i, s32 j, f32 f, void* out) override
    {
        if (Keys.has(i) && Keys.has(j))
            KeyBased::getKeyBasedValueEx(Animation, Keys, i, j, f, out);
    }
    void applyKeyBasedValue(s32 i, s32 j, f32 f, void* target) override
    {
        if (!Keys.has(i) || !Keys.has(j))
            return;
        u8 value[4];
        storeColor(value, Target::get(*static_cast<video::SMaterial*>(target)));
        KeyBased::getKeyBasedValueEx(Animation, Keys, i, j, f, value);
        Ex::applyColor(value, target);
    }
    void getKeyBasedValue(s32 i, void* out) override
    {
        if (Keys.has(i))
            KeyBased::getKeyBasedValueEx(Animation, Keys, i, out);
    }
    void applyKeyBasedValue(s32 i, void* target) override
    {
        if (!Keys.has(i))
            return;
        u8 value[4];
        storeColor(value, Target::get(*static_cast<video::SMaterial*>(target)));
        KeyBased::getKeyBasedValueEx(Animation, Keys, i, value);
        Ex::applyColor(value, target);
    }
    IAnimationTrackEx* getAnimationTrackEx() const override { return &Ex::getInstance(); }

    void applyValue(void* value, void* target) { Ex::applyColor(value, target); }
};

//! The member of a target and a component policy.
template <class Target, class Reader>
using TColorTrackEx = CColorCommonVirtualEx<
    CColorCommonAnimationTrackExMixin<CColorKeyBasedValueEx<Target, Reader>, Target>>;

//! The stateless member of a colour channel type (21 to 25, 47 to 61), or null.
IAnimationTrackEx* getColorTrackEx(s32 type);
//! A new per-instance member for the record's channel type, or null.
CAnimationTrack* createColorTrack(s32 type, const SAnimation& anim);

} // namespace animation_track
} // namespace collada
} // namespace viz
