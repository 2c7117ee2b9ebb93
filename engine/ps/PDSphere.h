#pragma once

#include "engine/ps/PDomain.h"

namespace viz
{
namespace ps
{

//! A ball or shell around a centre; radii uniform between inner and outer.
class PDSphere : public PDomain
{
public:
    //! Outer radius the larger of a and b; a surface when they are equal.
    PDSphere(const core::vector3d<f32>& centre, f32 a, f32 b);

    bool within(const core::vector3d<f32>& point) const override;
    core::vector3d<f32> generate(PSRandom& random) const override;
    //! Moves the centre to the matrix's translation; the radii stay.
    void transform(const core::CMatrix4<f32>& matrix) override;
    f32 size() const override { return Size; }
    int getType() const override { return 1; }
    PDomain* copy() const override;

    core::vector3d<f32> Centre;
    f32 RadiusOut, RadiusIn, RadiusOutSqr, RadiusInSqr, Thickness, Size;
    bool SurfaceOnly;
};

} // namespace ps
} // namespace viz
