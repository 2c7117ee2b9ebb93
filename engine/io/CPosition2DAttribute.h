#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A 2-D integer position: X, Y.
class CPosition2DAttribute : public CNumbersAttribute
{
public:
    CPosition2DAttribute(const c8* name, core::position2di value);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
