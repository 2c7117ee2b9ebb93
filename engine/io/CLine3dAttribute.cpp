#include "engine/io/CLine3dAttribute.h"

namespace viz
{
namespace io
{

namespace
{

struct SValues
{
    f32 Values[6];
};

SValues components(core::line3df v)
{
    return SValues{{v.start.X, v.start.Y, v.start.Z, v.end.X, v.end.Y, v.end.Z}};
}

} // namespace

CLine3dAttribute::CLine3dAttribute(const c8* name, core::line3df value)
    : CNumbersAttribute(name, components(value).Values, 6)
{}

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
