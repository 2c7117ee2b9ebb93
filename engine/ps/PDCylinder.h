#pragma once

#include "engine/ps/PDomain.h"

namespace viz
{
namespace ps
{

//! A solid cylinder from a base point along an axis; radii uniform
//! between inner and outer.
class PDCylinder : public PDomain
{
public:
    //! Upright (along y), centred on the origin, inner radius 0.
    PDCylinder(f32 height, f32 radius);

    bool within(const core::vector3d<f32>& point) const override;
    core::vector3d<f32> generate(PSRandom& random) const override;
    //! Rebuilt from the height, then base mapped as a point and the axis
    //! and its perpendiculars as directions.
    void transform(const core::CMatrix4<f32>& matrix) override;
    f32 size() const override { return Size; }
    int getType() const override { return 2; }
    PDomain* copy() const override;

    core::vector3d<f32> Base, Axis, U, V;
    f32 RadiusOut, RadiusIn, RadiusOutSqr, RadiusInSqr, AxisLenInvSqr, Thickness, Size;
    f32 Height;
    bool SurfaceOnly;

private:
    void build();
};

} // namespace ps
} // namespace viz
