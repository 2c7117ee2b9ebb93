/*
 * Holds text as either narrow or wide characters, with IsStringW choosing which member the text
 * functions use. Numbers are written as text and parsed again on each read. Binary data bypasses
 * that choice: it is encoded to and decoded from the narrow member alone.
 */
#include "engine/io/CStringAttribute.h"

#include <cstring>

#include "engine/io/AttributeText.h"

namespace viz
{
namespace io
{

namespace
{

// Lower-case hexadecimal digits only: anything else decodes as 0.
u8 hexDigit(c8 c)
{
    if (c >= '0' && c <= '9')
        return static_cast<u8>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<u8>(c - 'a' + 10);
    return 0;
}

} // namespace

CStringAttribute::CStringAttribute(const c8* name, const c8* value)
    : IAttribute(name), IsStringW(false), Value(value)
{}

CStringAttribute::CStringAttribute(const c8* name, const wchar_t* value)
    : IAttribute(name), IsStringW(true), ValueW(value)
{}

s32 CStringAttribute::getInt() const
{
    // getString narrows wide text first, so one parser serves both widths.
    return attributeText::toInt(getString().c_str());
}

f32 CStringAttribute::getFloat() const
{
    return attributeText::toFloat(getString().c_str());
}

bool CStringAttribute::getBool() const
{
    return IsStringW ? attributeText::isTrueIgnoringCase(ValueW.c_str())
                     : attributeText::isTrueIgnoringCase(Value.c_str());
}

core::stringc CStringAttribute::getString() const
{
    return IsStringW ? core::stringc(ValueW) : Value;
}

core::stringw CStringAttribute::getStringW() const
{
    return IsStringW ? ValueW : core::stringw(Value);
}

void CStringAttribute::getBinary(void* outData, s32 maxLength) const
{
    if (!outData || maxLength <= 0)
        return;
    u8* out = static_cast<u8*>(outData);
    // Clearing the whole range means text shorter than the buffer leaves zeros, not old bytes, at
    // its end.
    std::memset(out, 0, static_cast<size_t>(maxLength));
    const c8* text = Value.c_str();
    const u32 length = Value.size();
    s32 written = 0;
    // Two digits make one byte, and the loop stops at the end of the text or the buffer, whichever
    // comes first.
    for (u32 i = 0; i < length && written < maxLength; i += 2) {
        const u8 high = hexDigit(text[i]);
        if (i + 1 >= length) {
            // A last digit without a partner becomes the high half: "4a7" decodes to 0x4a, 0x70.
            out[written++] = static_cast<u8>(high << 4);
            break;
        }
        out[written++] = static_cast<u8>((high << 4) + hexDigit(text[i + 1]));
    }
}

void CStringAttribute::setInt(s32 value)
{
    if (IsStringW)
        ValueW = attributeText::fromInt(value);
    else
        Value = attributeText::fromInt(value);
}

void CStringAttribute::setFloat(f32 value)
{
    if (IsStringW)
        ValueW = attributeText::fromFloat(value);
    else
        Value = attributeText::fromFloat(value);
}

void CStringAttribute::setString(const c8* text)
{
    if (IsStringW)
        ValueW = text;
    else
        Value = text;
}

void CStringAttribute::setString(const wchar_t* text)
{
    if (IsStringW)
        ValueW = text;
    else
        Value = text;
}

void CStringAttribute::setBinary(const void* data, s32 length)
{
    static const c8 digits[] = "0123456789abcdef";
    // The old text goes even when there is no data, so null or an empty length stores empty text.
    Value = "";
    if (!data || length <= 0)
        return;
    const u8* bytes = static_cast<const u8*>(data);
    // Two digits per byte plus one for the terminator, reserved once so that the appends need not
    // grow the text.
    Value.reserve(static_cast<u32>(length) * 2 + 1);
    for (s32 i = 0; i < length; ++i) {
        // The high half comes first, as getBinary expects: 0x4a is written as "4a".
        Value += digits[bytes[i] >> 4];
        Value += digits[bytes[i] & 0xF];
    }
}

E_ATTRIBUTE_VALUE_TYPE CStringAttribute::getType() const
{
    return EAVT_STRING;
}

const wchar_t* CStringAttribute::getTypeString() const
{
    return L"string";
}

} // namespace io
} // namespace viz
