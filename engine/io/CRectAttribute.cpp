/*
 * Presents a four-value integer list as a rectangle, corner by corner, with storage and
 * conversions left to the base class.
 */
#include "engine/io/CRectAttribute.h"

namespace viz
{
namespace io
{

CRectAttribute::CRectAttribute(const c8* name, core::rect<s32> value)
    : CNumbersAttribute(name, 4, false)
{
    CNumbersAttribute::setRect(value);
}

E_ATTRIBUTE_VALUE_TYPE CRectAttribute::getType() const
{
    return EAVT_RECT;
}

const wchar_t* CRectAttribute::getTypeString() const
{
    return L"rect";
}

} // namespace io
} // namespace viz
