#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A plane: normal X, Y, Z, distance.
class CPlaneAttribute : public CNumbersAttribute
{
public:
    CPlaneAttribute(const c8* name, core::plane3df value);

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
