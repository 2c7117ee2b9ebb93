/*
 * Presents a four-value float list as a quaternion and replaces the base's matrix conversion,
 * which would copy the four values into cells, with a computed rotation.
 */
#include "engine/io/CQuaternionAttribute.h"

namespace viz
{
namespace io
{

CQuaternionAttribute::CQuaternionAttribute(const c8* name, core::quaternion value)
    : CNumbersAttribute(name, 4, true)
{
    CNumbersAttribute::setQuaternion(value);
}

core::CMatrix4<f32> CQuaternionAttribute::getMatrix() const
{
    const core::quaternion q = getQuaternion();
    const f32 X = q.X, Y = q.Y, Z = q.Z, W = q.W;
    core::CMatrix4<f32> m(core::IdentityMatrix);
    // The products assume unit length; other lengths add scaling. For Z = W = 0.7071, m[0] is
    // about 0, m[1] about -1 and m[4] about 1.
    m[0] = 1.f - 2.f * Y * Y - 2.f * Z * Z;
    m[1] = 2.f * X * Y - 2.f * Z * W;
    m[2] = 2.f * X * Z + 2.f * Y * W;
    m[3] = 0.f;
    m[4] = 2.f * X * Y + 2.f * Z * W;
    m[5] = 1.f - 2.f * X * X - 2.f * Z * Z;
    m[6] = 2.f * Y * Z - 2.f * X * W;
    m[7] = 0.f;
    m[8] = 2.f * X * Z - 2.f * Y * W;
    m[9] = 2.f * Y * Z + 2.f * X * W;
    m[10] = 1.f - 2.f * X * X - 2.f * Y * Y;
    m[11] = 0.f;
    m[12] = 0.f;
    m[13] = 0.f;
    m[14] = 0.f;
    m[15] = 1.f;
    return m;
}

E_ATTRIBUTE_VALUE_TYPE CQuaternionAttribute::getType() const
{
    return EAVT_QUATERNION;
}

const wchar_t* CQuaternionAttribute::getTypeString() const
{
    return L"quaternion";
}

} // namespace io
} // namespace viz
