#include "engine/io/CBBoxAttribute.h"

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

SValues components(core::aabbox3df v)
{
    return SValues{{v.MinEdge.X, v.MinEdge.Y, v.MinEdge.Z, v.MaxEdge.X, v.MaxEdge.Y, v.MaxEdge.Z}};
}

} // namespace

CBBoxAttribute::CBBoxAttribute(const c8* name, core::aabbox3df value)
    : CNumbersAttribute(name, components(value).Values, 6)
{}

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
