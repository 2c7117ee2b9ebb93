#include "engine/io/CPosition2DAttribute.h"

namespace viz
{
namespace io
{

namespace
{

struct SValues
{
    s32 Values[2];
};

SValues components(core::position2di v)
{
    return SValues{{v.X, v.Y}};
}

} // namespace

CPosition2DAttribute::CPosition2DAttribute(const c8* name, core::position2di value)
    : CNumbersAttribute(name, components(value).Values, 2)
{}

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
