/*
 * Models an axis-aligned box as two corners and the extent between them. Births are drawn by
 * scaling three random numbers by the extent, and placing the box recomputes the corners from the
 * untransformed dimensions.
 */
#include "engine/ps/PDBox.h"

#include "engine/VizMemory.h"

namespace viz
{
namespace ps
{

PDBox::PDBox(f32 x, f32 y, f32 z)
    : Min(-x * 0.5f, -y * 0.5f, -z * 0.5f), Max(x * 0.5f, y * 0.5f, z * 0.5f), Extent(x, y, z),
      Size(x * y * z), Dimensions(x, y, z)
{}

// The corners may come in any order, as each axis is sorted separately. Dimensions stays zero, so
// a later transform maps both corners to one point.
PDBox::PDBox(const core::vector3d<f32>& a, const core::vector3d<f32>& b)
    : Min(a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y, a.Z < b.Z ? a.Z : b.Z),
      Max(a.X < b.X ? b.X : a.X, a.Y < b.Y ? b.Y : a.Y, a.Z < b.Z ? b.Z : a.Z), Size(0.f),
      Dimensions(0.f, 0.f, 0.f)
{
    Extent = Max - Min;
    Size = Extent.X * Extent.Y * Extent.Z;
}

bool PDBox::within(const core::vector3d<f32>& p) const
{
    return p.X >= Min.X && p.Y >= Min.Y && p.Z >= Min.Z && p.X <= Max.X && p.Y <= Max.Y &&
           p.Z <= Max.Z;
}

core::vector3d<f32> PDBox::generate(PSRandom& random) const
{
    // Separate statements fix the draw order as x, y, z; the evaluation order of constructor
    // arguments is unspecified.
    const f32 r1 = random.next();
    const f32 r2 = random.next();
    const f32 r3 = random.next();
    return core::vector3d<f32>(Min.X + r1 * Extent.X, Min.Y + r2 * Extent.Y, Min.Z + r3 * Extent.Z);
}

void PDBox::transform(const core::CMatrix4<f32>& matrix)
{
    // Always from the stored dimensions, so repeated calls do not accumulate.
    matrix.transformVect(Min, Dimensions * -0.5f);
    matrix.transformVect(Max, Dimensions * 0.5f);
    Extent = Max - Min;
}

PDomain* PDBox::copy() const
{
    return VIZ_NEW PDBox(*this);
}

} // namespace ps
} // namespace viz
