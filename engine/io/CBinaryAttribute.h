#pragma once

#include "engine/io/CStringAttribute.h"

namespace viz
{
namespace io
{

//! Binary data, kept and written as lower-case hexadecimal text.
class CBinaryAttribute : public CStringAttribute
{
public:
    CBinaryAttribute(const c8* name, const void* data, s32 length);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
