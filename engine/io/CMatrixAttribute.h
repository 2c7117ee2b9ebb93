#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A 4x4 float matrix: its sixteen elements in storage order. As a
//! quaternion it is the matrix's rotation.
class CMatrixAttribute : public CNumbersAttribute
{
public:
    CMatrixAttribute(const c8* name, const core::CMatrix4<f32>& value);

    core::quaternion getQuaternion() const override;
    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
