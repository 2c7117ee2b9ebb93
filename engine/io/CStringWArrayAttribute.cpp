/*
 * Keeps a list of wide strings as one attribute value and copies it whole in both directions.
 * Changing the array that getArray returns leaves the attribute as it was until setArray hands it
 * back.
 */
#include "engine/io/CStringWArrayAttribute.h"

namespace viz
{
namespace io
{

CStringWArrayAttribute::CStringWArrayAttribute(const c8* name,
                                               const core::array<core::stringw>& value)
    : IAttribute(name), Value(value)
{}

core::array<core::stringw> CStringWArrayAttribute::getArray() const
{
    return Value;
}

void CStringWArrayAttribute::setArray(const core::array<core::stringw>& value)
{
    Value = value;
}

E_ATTRIBUTE_VALUE_TYPE CStringWArrayAttribute::getType() const
{
    return EAVT_STRINGW_ARRAY;
}

const wchar_t* CStringWArrayAttribute::getTypeString() const
{
    return L"stringwarray";
}

} // namespace io
} // namespace viz
