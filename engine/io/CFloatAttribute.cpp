/*
 * Stores one float and converts it on each access, leaving number and text conversion to the
 * attributeText helpers.
 */
#include "engine/io/CFloatAttribute.h"

#include "engine/io/AttributeText.h"

namespace viz
{
namespace io
{

CFloatAttribute::CFloatAttribute(const c8* name, f32 value) : IAttribute(name), Value(value)
{}

s32 CFloatAttribute::getInt() const
{
    return attributeText::floatToInt(Value);
}

f32 CFloatAttribute::getFloat() const
{
    return Value;
}

bool CFloatAttribute::getBool() const
{
    // Both zeros give false; a NaN compares unequal to 0 and gives true.
    return Value != 0.f;
}

core::stringw CFloatAttribute::getStringW() const
{
    return core::stringw(attributeText::fromFloat(Value));
}

void CFloatAttribute::setInt(s32 value)
{
    // Integers beyond 24 significant bits are rounded: 16777217 is stored as 16777216.
    Value = static_cast<f32>(value);
}

void CFloatAttribute::setFloat(f32 value)
{
    Value = value;
}

void CFloatAttribute::setString(const c8* text)
{
    Value = attributeText::toFloat(text);
}

E_ATTRIBUTE_VALUE_TYPE CFloatAttribute::getType() const
{
    return EAVT_FLOAT;
}

const wchar_t* CFloatAttribute::getTypeString() const
{
    return L"float";
}

} // namespace io
} // namespace viz
