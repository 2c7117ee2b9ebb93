#include "engine/io/CRectAttribute.h"

namespace viz
{
namespace io
{

namespace
{

struct SValues
{
    s32 Values[4];
};

SValues components(core::rect<s32> v)
{
    return SValues{
        {v.UpperLeftCorner.X, v.UpperLeftCorner.Y, v.LowerRightCorner.X, v.LowerRightCorner.Y}};
}

} // namespace

CRectAttribute::CRectAttribute(const c8* name, core::rect<s32> value)
    : CNumbersAttribute(name, components(value).Values, 4)
{}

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
