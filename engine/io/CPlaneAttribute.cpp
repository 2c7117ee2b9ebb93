#include "engine/io/CPlaneAttribute.h"

namespace viz
{
namespace io
{

namespace
{

struct SValues
{
    f32 Values[4];
};

SValues components(core::plane3df v)
{
    return SValues{{v.Normal.X, v.Normal.Y, v.Normal.Z, v.D}};
}

} // namespace

CPlaneAttribute::CPlaneAttribute(const c8* name, core::plane3df value)
    : CNumbersAttribute(name, components(value).Values, 4)
{}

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
