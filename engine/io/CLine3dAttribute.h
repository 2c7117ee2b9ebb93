#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A 3-D line: start X, Y, Z, end X, Y, Z.
class CLine3dAttribute : public CNumbersAttribute
{
public:
    CLine3dAttribute(const c8* name, core::line3df value);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
