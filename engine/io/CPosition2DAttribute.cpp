/*
 * Presents a two-value integer list as a position; the base class stores and converts it, so
 * fractions set later are truncated.
 */
#include "engine/io/CPosition2DAttribute.h"

namespace viz
{
namespace io
{

CPosition2DAttribute::CPosition2DAttribute(const c8* name, core::position2di value)
    : CNumbersAttribute(name, 2, false)
{
    CNumbersAttribute::setPosition(value);
}

E_ATTRIBUTE_VALUE_TYPE CPosition2DAttribute::getType() const
{
    return EAVT_POSITION2D;
}

const wchar_t* CPosition2DAttribute::getTypeString() const
{
    return L"position";
}

} // namespace io
} // namespace viz
