/*
 * Keeps a 4x4 matrix as sixteen floats in the inherited list and derives a unit quaternion from
 * its rotation part on request.
 */
#include "engine/io/CMatrixAttribute.h"

#include <cmath>

namespace viz
{
namespace io
{

CMatrixAttribute::CMatrixAttribute(const c8* name, const core::CMatrix4<f32>& value)
    : CNumbersAttribute(name, 16, true)
{
    CNumbersAttribute::setMatrix(value);
}

core::quaternion CMatrixAttribute::getQuaternion() const
{
    const core::CMatrix4<f32> m = getMatrix();
    f32 X, Y, Z, W;
    const f32 trace = m[0] + m[5] + m[10];
    // A positive trace keeps the root well above zero. The identity has trace 3, so s is 2, W is 1
    // and X, Y and Z are 0.
    if (trace > 0.f) {
        const f32 s = std::sqrt(trace + 1.f);
        W = s * 0.5f;
        const f32 t = 0.5f / s;
        X = (m[9] - m[6]) * t;
        Y = (m[2] - m[8]) * t;
        Z = (m[4] - m[1]) * t;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        // Otherwise the largest diagonal element picks the component to root, which avoids
        // dividing by a value near zero. A half turn about X has diagonal 1, -1, -1, so s is 2 and
        // X is 1.
        const f32 s = std::sqrt(m[0] + 1.f - m[5] - m[10]);
        X = s * 0.5f;
        const f32 t = 0.5f / s;
        Y = (m[4] + m[1]) * t;
        Z = (m[2] + m[8]) * t;
        W = (m[9] - m[6]) * t;
    } else if (m[5] > m[10]) {
        const f32 s = std::sqrt(m[5] + 1.f - m[0] - m[10]);
        Y = s * 0.5f;
        const f32 t = 0.5f / s;
        X = (m[4] + m[1]) * t;
        Z = (m[9] + m[6]) * t;
        W = (m[2] - m[8]) * t;
    } else {
        const f32 s = std::sqrt(m[10] + 1.f - m[0] - m[5]);
        Z = s * 0.5f;
        const f32 t = 0.5f / s;
        X = (m[2] + m[8]) * t;
        Y = (m[9] + m[6]) * t;
        W = (m[4] - m[1]) * t;
    }
    // Rounding or a scaled matrix can leave a length other than 1, so the result is normalised.
    const f32 n = X * X + Y * Y + Z * Z + W * W;
    if (n != 1.f) {
        const f32 inverse = 1.f / std::sqrt(n);
        X *= inverse;
        Y *= inverse;
        Z *= inverse;
        W *= inverse;
    }
    return core::quaternion(X, Y, Z, W);
}

E_ATTRIBUTE_VALUE_TYPE CMatrixAttribute::getType() const
{
    return EAVT_MATRIX;
}

const wchar_t* CMatrixAttribute::getTypeString() const
{
    return L"matrix";
}

} // namespace io
} // namespace viz
