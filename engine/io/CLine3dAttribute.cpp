/*
 * Keeps a 3-D line as six floats in the inherited list, which the constructor sizes first and then
 * fills through setLine3d.
 */
#include "engine/io/CLine3dAttribute.h"

namespace viz
{
namespace io
{

CLine3dAttribute::CLine3dAttribute(const c8* name, core::line3df value)
    : CNumbersAttribute(name, 6, true)
{
    CNumbersAttribute::setLine3d(value);
}

E_ATTRIBUTE_VALUE_TYPE CLine3dAttribute::getType() const
{
    return EAVT_LINE3D;
}

const wchar_t* CLine3dAttribute::getTypeString() const
{
    return L"line3d";
}

} // namespace io
} // namespace viz
