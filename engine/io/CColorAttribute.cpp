#include "engine/io/CColorAttribute.h"

#include <cstdio>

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
