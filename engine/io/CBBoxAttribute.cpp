/*
 * Stores a box as six numbers; the base is sized first, so setBBox has elements to fill.
 */
#include "engine/io/CBBoxAttribute.h"

namespace viz
{
namespace io
{

CBBoxAttribute::CBBoxAttribute(const c8* name, core::aabbox3df value)
    : CNumbersAttribute(name, 6, true)
{
    CNumbersAttribute::setBBox(value);
}

E_ATTRIBUTE_VALUE_TYPE CBBoxAttribute::getType() const
{
    return EAVT_BBOX;
}

const wchar_t* CBBoxAttribute::getTypeString() const
{
    return L"box3d";
}

} // namespace io
} // namespace viz
