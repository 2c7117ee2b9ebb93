#pragma once

#include "engine/io/CNumbersAttribute.h"

namespace viz
{
namespace io
{

//! A quaternion: X, Y, Z, W. As a matrix it is the rotation (not normalised
//! first).
class CQuaternionAttribute : public CNumbersAttribute
{
public:
    CQuaternionAttribute(const c8* name, core::quaternion value);

    core::CMatrix4<f32> getMatrix() const override;
    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
