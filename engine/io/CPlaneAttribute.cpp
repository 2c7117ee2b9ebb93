/*
 * Presents a four-value float list as a plane, leaving storage and conversions to the base class,
 * whose setter fixes the component order.
 */
#include "engine/io/CPlaneAttribute.h"

namespace viz
{
namespace io
{

CPlaneAttribute::CPlaneAttribute(const c8* name, core::plane3df value)
    : CNumbersAttribute(name, 4, true)
{
    CNumbersAttribute::setPlane(value);
}

E_ATTRIBUTE_VALUE_TYPE CPlaneAttribute::getType() const
{
    return EAVT_PLANE;
}

const wchar_t* CPlaneAttribute::getTypeString() const
{
    return L"plane";
}

} // namespace io
} // namespace viz
