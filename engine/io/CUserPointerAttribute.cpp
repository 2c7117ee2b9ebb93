/*
 * Carries a raw address as an attribute value, with conversions to an integer, a flag and
 * hexadecimal text. The object behind the pointer is never touched.
 */
#include "engine/io/CUserPointerAttribute.h"

#include <cinttypes>
#include <cstdio>

namespace viz
{
namespace io
{

CUserPointerAttribute::CUserPointerAttribute(const c8* name, void* value)
    : IAttribute(name), Value(value)
{}

void* CUserPointerAttribute::getUserPointer() const
{
    return Value;
}

s32 CUserPointerAttribute::getInt() const
{
    // Narrowing goes through unsigned types, so the address 0x100000010 gives 16.
    return static_cast<s32>(static_cast<u32>(reinterpret_cast<uintptr_t>(Value)));
}

bool CUserPointerAttribute::getBool() const
{
    return Value != nullptr;
}

void CUserPointerAttribute::setUserPointer(void* value)
{
    Value = value;
}

void CUserPointerAttribute::setString(const c8* text)
{
    // The address is read and written pointer-wide so that it survives on
    // 64-bit machines.
    uintptr_t address = 0;
    // Value changes only after a successful match; "0x0" therefore sets null, while empty text
    // keeps the old address.
    if (text && std::sscanf(text, "0x%" SCNxPTR, &address) == 1)
        Value = reinterpret_cast<void*>(address);
}

E_ATTRIBUTE_VALUE_TYPE CUserPointerAttribute::getType() const
{
    return EAVT_USER_POINTER;
}

const wchar_t* CUserPointerAttribute::getTypeString() const
{
    return L"userPointer";
}

void CUserPointerAttribute::getString(c8* out) const
{
    if (!out)
        return;
    // 19 is "0x", sixteen digits for a 64-bit address and the terminator.
    std::snprintf(out, 19, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(Value));
}

} // namespace io
} // namespace viz
