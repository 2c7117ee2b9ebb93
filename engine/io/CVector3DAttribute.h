#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A 3-D vector: X, Y, Z. As a matrix it is a translation.
class CVector3DAttribute : public CNumbersAttribute
{
public:
    CVector3DAttribute(const c8* name, core::vector3df value);

    core::CMatrix4<f32> getMatrix() const override;
    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
