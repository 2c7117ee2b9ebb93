/*
 * Models a cylinder by a base point, an axis as long as the height, and two perpendiculars U and
 * V. Points are tested and generated in those terms: a fraction along the axis and a distance from
 * it.
 */
#include "engine/ps/PDCylinder.h"

#include <cmath>

#include "engine/VizMemory.h"

namespace viz
{
namespace ps
{

PDCylinder::PDCylinder(f32 height, f32 radius)
    : RadiusOut(radius), RadiusIn(0.f), RadiusOutSqr(radius * radius), RadiusInSqr(0.f),
      Thickness(radius), Height(height), SurfaceOnly(false)
{
    build();
    const f32 len2 = Axis.getLengthSQ();
    // A cylinder of height 0 has no axis length to divide by.
    AxisLenInvSqr = len2 != 0.f ? 1.f / len2 : 0.f;
    Size = 3.14159265f * RadiusOutSqr * std::fabs(height);
}

void PDCylinder::build()
{
    Base.set(0.f, -Height * 0.5f, 0.f);
    Axis.set(0.f, Height, 0.f);
    core::vector3d<f32> n = Axis;
    n.normalize();
    // The helper must not be parallel to the axis, or removing its axial part below would leave
    // nothing to normalize.
    const core::vector3d<f32> e = std::fabs(n.X) > 0.999f ? core::vector3d<f32>(0.f, 1.f, 0.f)
                                                          : core::vector3d<f32>(1.f, 0.f, 0.f);
    U = e - n * n.dotProduct(e);
    U.normalize();
    V = U.crossProduct(n);
}

bool PDCylinder::within(const core::vector3d<f32>& point) const
{
    const core::vector3d<f32> x = point - Base;
    // Fraction of the height above the base: for height 4, a point 3 above it gives 12 / 16 =
    // 0.75.
    const f32 t = x.dotProduct(Axis) * AxisLenInvSqr;
    if (!(t >= 0.f && t <= 1.f))
        return false;
    const f32 d = (x - Axis * t).getLengthSQ();
    return d >= RadiusInSqr && d <= RadiusOutSqr;
}

core::vector3d<f32> PDCylinder::generate(PSRandom& random) const
{
    const f32 t = random.next();
    const f32 theta = 2.f * 3.14159265f * random.next();
    const f32 rho = RadiusIn + random.next() * Thickness;
    return Base + Axis * t + U * (rho * std::cos(theta)) + V * (rho * std::sin(theta));
}

void PDCylinder::transform(const core::CMatrix4<f32>& matrix)
{
    // Starting from the upright shape keeps repeated placements from accumulating.
    build();
    matrix.transformVect(Base);
    matrix.rotateVect(Axis);
    matrix.rotateVect(U);
    matrix.rotateVect(V);
}

PDomain* PDCylinder::copy() const
{
    return VIZ_NEW PDCylinder(*this);
}

} // namespace ps
} // namespace viz
