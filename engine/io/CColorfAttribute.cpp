/*
 * Keeps a colour as four shares of 1 in the inherited number list and converts it to and from one
 * packed 32-bit integer. Reading packs the 8-bit colour that getColor gives, while writing goes
 * through setInt, which splits the bytes and scales them back to shares.
 */
#include "engine/io/CColorfAttribute.h"

#include "engine/io/AttributeText.h"

namespace viz
{
namespace io
{

namespace
{

const f32 inverse255 = 1.f / 255.f;

struct SShares
{
    f32 Values[4];
};

SShares shares(video::SColorf c)
{
    return SShares{{c.r, c.g, c.b, c.a}};
}

u32 colorInteger(video::SColor c)
{
    // Alpha 255, red 255, green 128 and blue 0 pack to 0xFFFF8000.
    return (c.getAlpha() << 24) | (c.getRed() << 16) | (c.getGreen() << 8) | c.getBlue();
}

} // namespace

CColorfAttribute::CColorfAttribute(const c8* name, video::SColorf value)
    : CNumbersAttribute(name, shares(value).Values, 4)
{}

CColorfAttribute::CColorfAttribute(const c8* name, const f32* rgba)
    : CNumbersAttribute(name, rgba, 4)
{}

s32 CColorfAttribute::getInt() const
{
    return static_cast<s32>(colorInteger(getColor()));
}

f32 CColorfAttribute::getFloat() const
{
    // An f32 holds 24 significant bits, so the lowest bits of a larger colour integer are rounded.
    return static_cast<f32>(colorInteger(getColor()));
}

void CColorfAttribute::setInt(s32 value)
{
    const u32 v = static_cast<u32>(value);
    // For 0x80FF0000 the red byte is 255 and gives 1, green and blue give 0, and alpha 128 gives
    // about 0.502.
    ValueF[0] = static_cast<f32>((v >> 16) & 0xFF) * inverse255;
    ValueF[1] = static_cast<f32>((v >> 8) & 0xFF) * inverse255;
    ValueF[2] = static_cast<f32>(v & 0xFF) * inverse255;
    ValueF[3] = static_cast<f32>((v >> 24) & 0xFF) * inverse255;
}

void CColorfAttribute::setFloat(f32 value)
{
    setInt(attributeText::floatToInt(value));
}

E_ATTRIBUTE_VALUE_TYPE CColorfAttribute::getType() const
{
    return EAVT_COLORF;
}

const wchar_t* CColorfAttribute::getTypeString() const
{
    return L"colorf";
}

} // namespace io
} // namespace viz
