#pragma once

#include "engine/video/SMaterial.h"

namespace viz
{
namespace io
{
class IAttributes;
} // namespace io

namespace video
{

class IVideoDriver;

//! The material as a new attribute list bound to the driver (the caller owns
//! it): "Type", the colours, shininess and parameters, "Texture1" to
//! "Texture4" and the switches. Thickness, the colour-material request, the
//! point-cloud and 2-D bits, texture matrices and spare words are left out.
io::IAttributes* createAttributesFromMaterial(IVideoDriver* driver, const SMaterial& material);

//! Sets the material's fields from such a list, marking dirty only what
//! changes. The type is found among the driver's renderer names; missing
//! values read as the list's defaults and are applied too.
void fillMaterialStructureFromAttributes(IVideoDriver* driver, SMaterial& material,
                                         io::IAttributes* attributes);

} // namespace video
} // namespace viz
