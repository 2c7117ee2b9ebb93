/*
 * Keeps a 2-D line as four floats in the inherited list, which the constructor sizes first and
 * then fills through setLine2d.
 */
#include "engine/io/CLine2dAttribute.h"

namespace viz
{
namespace io
{

CLine2dAttribute::CLine2dAttribute(const c8* name, core::line2df value)
    : CNumbersAttribute(name, 4, true)
{
    CNumbersAttribute::setLine2d(value);
}

E_ATTRIBUTE_VALUE_TYPE CLine2dAttribute::getType() const
{
    return EAVT_LINE2D;
}

const wchar_t* CLine2dAttribute::getTypeString() const
{
    return L"line2d";
}

} // namespace io
} // namespace viz
