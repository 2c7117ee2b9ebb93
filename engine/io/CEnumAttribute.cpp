/*
 * Holds an enumeration as text and works out its index only when asked, by searching the list of
 * literals. Numbers are turned into text through setInt, and both the constructor and setEnum end
 * in setString, so the text is the only state that says which value is chosen.
 */
#include "engine/io/CEnumAttribute.h"

#include "engine/io/AttributeText.h"

namespace viz
{
namespace io
{

CEnumAttribute::CEnumAttribute(const c8* name, const c8* value, const c8* const* literals)
    : IAttribute(name)
{
    setEnum(value, literals);
}

s32 CEnumAttribute::getInt() const
{
    for (u32 i = 0; i < Literals.size(); ++i)
        if (Value.equals_ignore_case(Literals[i]))
            return static_cast<s32>(i);
    return -1;
}

f32 CEnumAttribute::getFloat() const
{
    return static_cast<f32>(getInt());
}

bool CEnumAttribute::getBool() const
{
    // Only the first literal gives false; text that matches no literal has index -1 and so gives
    // true.
    return getInt() != 0;
}

core::stringc CEnumAttribute::getString() const
{
    return Value;
}

core::stringw CEnumAttribute::getStringW() const
{
    return core::stringw(Value);
}

const c8* CEnumAttribute::getEnum() const
{
    return Value.c_str();
}

void CEnumAttribute::setInt(s32 index)
{
    // The negative test comes first, because the cast would turn -1 into a huge unsigned index.
    if (index < 0 || static_cast<u32>(index) >= Literals.size())
        Value = "";
    else
        Value = Literals[static_cast<u32>(index)];
}

void CEnumAttribute::setFloat(f32 value)
{
    setInt(attributeText::floatToInt(value));
}

void CEnumAttribute::setString(const c8* text)
{
    Value = text;
}

void CEnumAttribute::setEnum(const c8* enumValue, const c8* const* literals)
{
    // Null literals leave the list untouched and change just the text; otherwise the array must
    // end in a null pointer, which stops the count.
    if (literals) {
        u32 count = 0;
        while (literals[count])
            ++count;
        Literals.reallocate(count);
        for (u32 i = 0; i < count; ++i)
            Literals.push_back(core::stringc(literals[i]));
    }
    setString(enumValue);
}

E_ATTRIBUTE_VALUE_TYPE CEnumAttribute::getType() const
{
    return EAVT_ENUM;
}

const wchar_t* CEnumAttribute::getTypeString() const
{
    return L"enum";
}

} // namespace io
} // namespace viz
