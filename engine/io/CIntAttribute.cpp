/*
 * Stores one signed integer and converts it on each access; text and float input go through the
 * attributeText helpers.
 */
#include "engine/io/CIntAttribute.h"

#include "engine/io/AttributeText.h"

namespace viz
{
namespace io
{

CIntAttribute::CIntAttribute(const c8* name, s32 value) : IAttribute(name), Value(value)
{}

s32 CIntAttribute::getInt() const
{
    return Value;
}

f32 CIntAttribute::getFloat() const
{
    // Large values lose their low bits: 16777217 reads back as 16777216.
    return static_cast<f32>(Value);
}

bool CIntAttribute::getBool() const
{
    // Negative values count as true too; only 0 gives false.
    return Value != 0;
}

core::stringw CIntAttribute::getStringW() const
{
    return core::stringw(attributeText::fromInt(Value));
}

void CIntAttribute::setInt(s32 value)
{
    Value = value;
}

void CIntAttribute::setFloat(f32 value)
{
    Value = attributeText::floatToInt(value);
}

void CIntAttribute::setString(const c8* text)
{
    Value = attributeText::toInt(text);
}

E_ATTRIBUTE_VALUE_TYPE CIntAttribute::getType() const
{
    return EAVT_INT;
}

const wchar_t* CIntAttribute::getTypeString() const
{
    return L"int";
}

} // namespace io
} // namespace viz
