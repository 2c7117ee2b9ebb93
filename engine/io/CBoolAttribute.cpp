/*
 * Keeps one bool and converts it to and from numbers and text, using the same word "true" in both
 * directions.
 */
#include "engine/io/CBoolAttribute.h"

#include <cstring>

namespace viz
{
namespace io
{

CBoolAttribute::CBoolAttribute(const c8* name, bool value) : IAttribute(name), Value(value)
{}

s32 CBoolAttribute::getInt() const
{
    return Value ? 1 : 0;
}

f32 CBoolAttribute::getFloat() const
{
    return Value ? 1.f : 0.f;
}

bool CBoolAttribute::getBool() const
{
    return Value;
}

core::stringw CBoolAttribute::getStringW() const
{
    return core::stringw(Value ? L"true" : L"false");
}

void CBoolAttribute::setInt(s32 value)
{
    Value = value != 0;
}

void CBoolAttribute::setFloat(f32 value)
{
    // Nothing is rounded: 0.25f gives true, while -0.f equals zero and gives false.
    Value = value != 0.f;
}

void CBoolAttribute::setBool(bool value)
{
    Value = value;
}

void CBoolAttribute::setString(const c8* text)
{
    // The match is exact, so "True", "1" and null all give false.
    Value = text && std::strcmp(text, "true") == 0;
}

E_ATTRIBUTE_VALUE_TYPE CBoolAttribute::getType() const
{
    return EAVT_BOOL;
}

const wchar_t* CBoolAttribute::getTypeString() const
{
    return L"bool";
}

} // namespace io
} // namespace viz
