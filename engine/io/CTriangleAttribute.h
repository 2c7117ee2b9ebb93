#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A triangle: three corners of X, Y, Z. As a plane it is the plane through
//! its corners.
class CTriangleAttribute : public CNumbersAttribute
{
public:
    CTriangleAttribute(const c8* name, core::triangle3df value);

    core::plane3df getPlane() const override;
    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
