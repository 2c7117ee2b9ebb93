#pragma once

#include "engine/core/vizMath.h"

namespace viz::video
{

/*! A colour of four 8-bit channels packed into one u32: alpha in bits 24-31, blue in 16-23,
    green in 8-15 and red in 0-7. In memory the bytes are red, green, blue, alpha, the order
    OpenGL ES takes unsigned-byte colours in. This is not the classic ARGB word: use
    toA8R8G8B8 / fromA8R8G8B8 where that is wanted. */
class SColor
{
public:
    //! Transparent black.
    constexpr SColor() : color(0) {}

    constexpr SColor(u32 a, u32 r, u32 g, u32 b)
        : color(((a & 0xff) << 24) | ((b & 0xff) << 16) | ((g & 0xff) << 8) | (r & 0xff))
    {}

    //! From the packed value itself (red in the low byte).
    explicit constexpr SColor(u32 clr) : color(clr) {}

    u32 getAlpha() const { return color >> 24; }
    u32 getRed() const { return color & 0xff; }
    u32 getGreen() const { return (color >> 8) & 0xff; }
    u32 getBlue() const { return (color >> 16) & 0xff; }

    void setAlpha(u32 a) { color = ((a & 0xff) << 24) | (color & 0x00ffffff); }
    void setRed(u32 r) { color = (r & 0xff) | (color & 0xffffff00); }
    void setGreen(u32 g) { color = ((g & 0xff) << 8) | (color & 0xffff00ff); }
    void setBlue(u32 b) { color = ((b & 0xff) << 16) | (color & 0xff00ffff); }

    void set(u32 a, u32 r, u32 g, u32 b) { *this = SColor(a, r, g, b); }
    void set(u32 clr) { color = clr; }

    //! The mean of red, green and blue.
    u32 getAverage() const { return (getRed() + getGreen() + getBlue()) / 3; }

    //! Weighted brightness, 0 to 255.
    f32 getLuminance() const
    {
        return 0.3f * static_cast<f32>(getRed()) + 0.59f * static_cast<f32>(getGreen()) +
               0.11f * static_cast<f32>(getBlue());
    }

    bool operator==(const SColor& other) const { return color == other.color; }
    bool operator!=(const SColor& other) const { return color != other.color; }

    /*! Blend with other: d (clamped to 0..1) = 1 gives this colour, 0 the other. Each channel
        is own + (1 − d) × (other − own) in floats, clamped to 0..255 and truncated. */
    SColor getInterpolated(const SColor& other, f32 d) const
    {
        d = core::clamp(d, 0.0f, 1.0f);
        const f32 e = 1.0f - d;
        return SColor(blend(getAlpha(), other.getAlpha(), e), blend(getRed(), other.getRed(), e),
                      blend(getGreen(), other.getGreen(), e), blend(getBlue(), other.getBlue(), e));
    }

    /*! Quadratic blend through c1 towards c2: d (clamped to 0..1) = 0 gives this colour,
        1 gives c2. */
    SColor getInterpolated_quadratic(const SColor& c1, const SColor& c2, f32 d) const
    {
        d = core::clamp(d, 0.0f, 1.0f);
        const f32 inv = 1.0f - d;
        const f32 mul0 = inv * inv;
        const f32 mul1 = 2.0f * d * inv;
        const f32 mul2 = d * d;
        auto channel = [&](u32 a, u32 b, u32 c) {
            const f32 v = static_cast<f32>(a) * mul0 + static_cast<f32>(b) * mul1 +
                          static_cast<f32>(c) * mul2;
            return static_cast<u32>(core::clamp(v, 0.0f, 255.0f));
        };
        return SColor(channel(getAlpha(), c1.getAlpha(), c2.getAlpha()),
                      channel(getRed(), c1.getRed(), c2.getRed()),
                      channel(getGreen(), c1.getGreen(), c2.getGreen()),
                      channel(getBlue(), c1.getBlue(), c2.getBlue()));
    }

    //! The 32-bit word alpha 24-31, red 16-23, green 8-15, blue 0-7.
    u32 toA8R8G8B8() const
    {
        return (getAlpha() << 24) | (getRed() << 16) | (getGreen() << 8) | getBlue();
    }
    static SColor fromA8R8G8B8(u32 argb)
    {
        return SColor(argb >> 24, (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
    }

    //! Alpha bit set for alpha ≥ 128, then the top five bits of red, green and blue.
    u16 toA1R5G5B5() const
    {
        return static_cast<u16>((getAlpha() >= 128 ? 0x8000 : 0) | ((getRed() >> 3) << 10) |
                                ((getGreen() >> 3) << 5) | (getBlue() >> 3));
    }

    //! Each 5-bit channel widened with its top three bits; alpha 255 or 0.
    static SColor fromA1R5G5B5(u16 p)
    {
        return SColor((p & 0x8000) ? 255 : 0, ((p & 0x7C00) >> 7) | ((p & 0x7000) >> 12),
                      ((p & 0x3E0) >> 2) | ((p & 0x380) >> 7),
                      ((p & 0x1F) << 3) | ((p & 0x1C) >> 2));
    }

    u16 toR5G6B5() const
    {
        return static_cast<u16>(((getRed() >> 3) << 11) | ((getGreen() >> 2) << 5) |
                                (getBlue() >> 3));
    }

    u32 color;

private:
    static u32 blend(u32 own, u32 other, f32 e)
    {
        const f32 ownF = static_cast<f32>(own);
        const f32 v = ownF + e * (static_cast<f32>(other) - ownF);
        return static_cast<u32>(core::clamp(v, 0.0f, 255.0f));
    }
};

/*! A colour of four floats, red, green, blue and alpha, nominally 0 to 1. */
class SColorf
{
public:
    //! Opaque black.
    constexpr SColorf() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
    constexpr SColorf(f32 red, f32 green, f32 blue, f32 alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha)
    {}

    //! Each channel divided by 255.
    explicit SColorf(SColor c)
    {
        const f32 inv = 1.0f / 255.0f;
        r = static_cast<f32>(c.getRed()) * inv;
        g = static_cast<f32>(c.getGreen()) * inv;
        b = static_cast<f32>(c.getBlue()) * inv;
        a = static_cast<f32>(c.getAlpha()) * inv;
    }

    //! Each channel times 255, truncated; out-of-range channels saturate, NaN gives 0.
    SColor toSColor() const
    {
        return SColor(core::f32_to_u8(a * 255.0f), core::f32_to_u8(r * 255.0f),
                      core::f32_to_u8(g * 255.0f), core::f32_to_u8(b * 255.0f));
    }

    void set(f32 red, f32 green, f32 blue)
    {
        r = red;
        g = green;
        b = blue;
    }
    void set(f32 red, f32 green, f32 blue, f32 alpha)
    {
        set(red, green, blue);
        a = alpha;
    }

    //! d = 1 gives this colour, d = 0 the other.
    SColorf getInterpolated(const SColorf& other, f32 d) const
    {
        const f32 inv = 1.0f - d;
        return SColorf(other.r * inv + r * d, other.g * inv + g * d, other.b * inv + b * d,
                       other.a * inv + a * d);
    }

    f32 getRed() const { return r; }
    f32 getGreen() const { return g; }
    f32 getBlue() const { return b; }
    f32 getAlpha() const { return a; }

    f32 r;
    f32 g;
    f32 b;
    f32 a;
};

} // namespace viz::video
