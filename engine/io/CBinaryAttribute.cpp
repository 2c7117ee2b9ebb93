/*
 * Keeps raw bytes in a string value; the string base is constructed first, then setBinary stores
 * the data in it.
 */
#include "engine/io/CBinaryAttribute.h"

namespace viz
{
namespace io
{

CBinaryAttribute::CBinaryAttribute(const c8* name, const void* data, s32 length)
    : CStringAttribute(name, "")
{
    setBinary(data, length);
}

E_ATTRIBUTE_VALUE_TYPE CBinaryAttribute::getType() const
{
    return EAVT_BINARY;
}

const wchar_t* CBinaryAttribute::getTypeString() const
{
    return L"binary";
}

} // namespace io
} // namespace viz
