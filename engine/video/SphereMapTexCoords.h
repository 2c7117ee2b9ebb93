#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"
#include "engine/video/IVideoDriver.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

// Texture coordinates generated in software for sphere maps. Both read
// vertex i (start <= i < end) at pointer + i × stride and write coordinate
// i at out + i × outStride; strides are in bytes. The coordinates turn with
// the 3-D orientation; any other orientation value writes nothing.

//! Reflects the eye vector of each position (transformed by m) about its
//! normal (by the normal matrix's 3×3 part and normalised when one is
//! given, else by m's 3×3 part as it is).
void computeSphereMapTexCoords(const core::CMatrix4<f32>& m,
                               const core::CMatrix4<f32>* normalMatrix, u32 start, u32 end,
                               const core::vector3d<f32>* positions, u32 positionStride,
                               const core::vector3d<f32>* normals, u32 normalStride,
                               core::vector2d<f32>* out, u32 outStride,
                               E_ORTHO_ORIENTATION orientation);

//! Maps each normal turned by m's 3×3 part straight to the sphere map;
//! with normalize its x and y are divided by the turned normal's length.
void computeSimpleSphereMapTexCoords(const core::CMatrix4<f32>& m, u32 start, u32 end,
                                     const core::vector3d<f32>* normals, u32 normalStride,
                                     core::vector2d<f32>* out, u32 outStride, bool normalize,
                                     E_ORTHO_ORIENTATION orientation);

} // namespace video
} // namespace viz
