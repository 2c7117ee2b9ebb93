#pragma once

#include "engine/ps/PDomain.h"

namespace viz
{
namespace ps
{

//! An axis box: min + draws × extent.
class PDBox : public PDomain
{
public:
    //! Centred on the origin, of these extents.
    PDBox(f32 x, f32 y, f32 z);
    //! Between two corners; without dimensions (a placeholder).
    PDBox(const core::vector3d<f32>& a, const core::vector3d<f32>& b);

    bool within(const core::vector3d<f32>& point) const override;
    core::vector3d<f32> generate(PSRandom& random) const override;
    //! The corners ±dimensions/2 mapped as points, not reordered.
    void transform(const core::CMatrix4<f32>& matrix) override;
    f32 size() const override { return Size; }
    int getType() const override { return 0; }
    PDomain* copy() const override;

    core::vector3d<f32> Min, Max, Extent;
    f32 Size;
    core::vector3d<f32> Dimensions;
};

} // namespace ps
} // namespace viz
