#include "engine/io/CLine2dAttribute.h"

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

SValues components(core::line2df v)
{
    return SValues{{v.start.X, v.start.Y, v.end.X, v.end.Y}};
}

} // namespace

CLine2dAttribute::CLine2dAttribute(const c8* name, core::line2df value)
    : CNumbersAttribute(name, components(value).Values, 4)
{}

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
