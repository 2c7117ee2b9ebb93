/*
 * Stores a vector as three numbers in the base class and can present it as a translation matrix.
 */
#include "engine/io/CVector3DAttribute.h"

namespace viz
{
namespace io
{

CVector3DAttribute::CVector3DAttribute(const c8* name, core::vector3df value)
    : CNumbersAttribute(name, 3, true)
{
    CNumbersAttribute::setVector(value);
}

core::CMatrix4<f32> CVector3DAttribute::getMatrix() const
{
    const core::vector3df v = getVector();
    core::CMatrix4<f32> m(core::IdentityMatrix);
    // Elements 12 to 14 hold the translation; the rest stays identity, so nothing is rotated or
    // scaled.
    m[12] = v.X;
    m[13] = v.Y;
    m[14] = v.Z;
    return m;
}

E_ATTRIBUTE_VALUE_TYPE CVector3DAttribute::getType() const
{
    return EAVT_VECTOR3D;
}

const wchar_t* CVector3DAttribute::getTypeString() const
{
    return L"vector3d";
}

} // namespace io
} // namespace viz
