#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A 2-D line: start X, Y, end X, Y.
class CLine2dAttribute : public CNumbersAttribute
{
public:
    CLine2dAttribute(const c8* name, core::line2df value);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
