#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! An axis-aligned box: minimum X, Y, Z, maximum X, Y, Z.
class CBBoxAttribute : public CNumbersAttribute
{
public:
    CBBoxAttribute(const c8* name, core::aabbox3df value);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
