/*
 * Stores a triangle as nine numbers in the base class and derives its plane on request, so the
 * plane follows the current corners.
 */
#include "engine/io/CTriangleAttribute.h"

#include <cmath>

namespace viz
{
namespace io
{

CTriangleAttribute::CTriangleAttribute(const c8* name, core::triangle3df value)
    : CNumbersAttribute(name, 9, true)
{
    CNumbersAttribute::setTriangle(value);
}

core::plane3df CTriangleAttribute::getPlane() const
{
    const core::triangle3df t = getTriangle();
    const core::vector3df& a = t.pointA;
    const core::vector3df& b = t.pointB;
    const core::vector3df& c = t.pointC;
    // The cross product (c - a) x (b - a). For a = (0,0,0), b = (1,0,0), c = (0,1,0) it gives
    // (0,0,-1); swapping two corners flips the normal.
    core::vector3df n((b.Z - a.Z) * (c.Y - a.Y) - (b.Y - a.Y) * (c.Z - a.Z),
                      (b.X - a.X) * (c.Z - a.Z) - (b.Z - a.Z) * (c.X - a.X),
                      (b.Y - a.Y) * (c.X - a.X) - (b.X - a.X) * (c.Y - a.Y));
    const f32 lengthSquared = n.X * n.X + n.Y * n.Y + n.Z * n.Z;
    // Corners on one line give a zero normal, which stays zero instead of dividing by zero.
    if (lengthSquared != 0.f) {
        const f32 inverse = 1.f / std::sqrt(lengthSquared);
        n = core::vector3df(n.X * inverse, n.Y * inverse, n.Z * inverse);
    }
    return core::plane3df(n, -(a.X * n.X + a.Y * n.Y + a.Z * n.Z));
}

E_ATTRIBUTE_VALUE_TYPE CTriangleAttribute::getType() const
{
    return EAVT_TRIANGLE3D;
}

const wchar_t* CTriangleAttribute::getTypeString() const
{
    return L"triangle";
}

} // namespace io
} // namespace viz
