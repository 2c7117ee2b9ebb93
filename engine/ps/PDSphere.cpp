/*
 * Models a ball or shell by its centre and two radii. A birth takes a random direction, then a
 * distance between the radii, and placing the shape only replaces its centre.
 */
#include "engine/ps/PDSphere.h"

#include "engine/VizMemory.h"

namespace viz
{
namespace ps
{

PDSphere::PDSphere(const core::vector3d<f32>& centre, f32 a, f32 b)
    : Centre(centre), RadiusOut(a > b ? a : b), RadiusIn(a > b ? b : a)
{
    RadiusOutSqr = RadiusOut * RadiusOut;
    RadiusInSqr = RadiusIn * RadiusIn;
    Thickness = RadiusOut - RadiusIn;
    // Volume of the outer ball less the inner: radii 2 and 1 give 4.18879 * 7, about 29.32.
    Size = 4.18879f * (RadiusOutSqr * RadiusOut - RadiusInSqr * RadiusIn);
    SurfaceOnly = RadiusOut == RadiusIn;
}

bool PDSphere::within(const core::vector3d<f32>& point) const
{
    const f32 d = (point - Centre).getLengthSQ();
    return d >= RadiusInSqr && d <= RadiusOutSqr;
}

core::vector3d<f32> PDSphere::generate(PSRandom& random) const
{
    // Directions from the cube, rejected outside the unit ball's half radius.
    core::vector3d<f32> d;
    // Rejecting the cube's corners keeps directions even. Each retry uses three more draws, so the
    // number of draws per birth varies.
    do {
        const f32 r1 = random.next();
        const f32 r2 = random.next();
        const f32 r3 = random.next();
        d = core::vector3d<f32>(r1, r2, r3) - vHalf;
    } while (d.getLengthSQ() > 0.25f);
    d.normalize();
    // A surface skips the radius draw.
    const f32 radius = SurfaceOnly ? RadiusOut : RadiusIn + random.next() * Thickness;
    return Centre + d * radius;
}

void PDSphere::transform(const core::CMatrix4<f32>& matrix)
{
    Centre = matrix.getTranslation();
}

PDomain* PDSphere::copy() const
{
    return VIZ_NEW PDSphere(*this);
}

} // namespace ps
} // namespace viz
