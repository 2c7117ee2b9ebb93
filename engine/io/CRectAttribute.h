#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! An integer rectangle: upper-left X, Y, lower-right X, Y.
class CRectAttribute : public CNumbersAttribute
{
public:
    CRectAttribute(const c8* name, core::rect<s32> value);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
