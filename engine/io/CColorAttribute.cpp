#include "engine/io/CColorAttribute.h"

#include <cstdio>
#include <cstring>

namespace viz
{
namespace io
{

namespace
{

struct SShares
{
    f32 Values[4];
};

SShares shares(video::SColor c)
{
    const f32 inverse255 = 1.f / 255.f;
    return SShares{
        {static_cast<f32>(c.getRed()) * inverse255, static_cast<f32>(c.getGreen()) * inverse255,
         static_cast<f32>(c.getBlue()) * inverse255, static_cast<f32>(c.getAlpha()) * inverse255}};
}

// The nearest 8-bit channel to a share of 1, so that the six decimals of the list text
// give back the channel they were written from.
u32 channel(f32 share)
{
    if (!(share > 0.f))
        return 0;
    return share < 1.f ? static_cast<u32>(share * 255.f + 0.5f) : 255;
}

} // namespace

CColorAttribute::CColorAttribute(const c8* name, video::SColor value)
    : CColorfAttribute(name, shares(value).Values)
{}

core::stringw CColorAttribute::getStringW() const
{
    c8 text[16];
    std::snprintf(text, sizeof(text), "%08x", static_cast<u32>(getInt()));
    return core::stringw(text);
}

void CColorAttribute::setString(const c8* text)
{
    // The narrow text is the list of shares; reading it back as hexadecimal would
    // lose the colour, so a text with a separator or a fraction is read as that list.
    if (text && std::strpbrk(text, ",.")) {
        CNumbersAttribute::setString(text);
        const video::SColorf list = getColorf();
        setColor(video::SColor(channel(list.a), channel(list.r), channel(list.g),
                               channel(list.b)));
        return;
    }
    unsigned int v = 0;
    if (!text || std::sscanf(text, "%08x", &v) != 1)
        return;
    setColor(video::SColor((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
}

E_ATTRIBUTE_VALUE_TYPE CColorAttribute::getType() const
{
    return EAVT_COLOR;
}

const wchar_t* CColorAttribute::getTypeString() const
{
    return L"color";
}

} // namespace io
} // namespace viz
