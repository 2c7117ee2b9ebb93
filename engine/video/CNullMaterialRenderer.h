#pragma once

#include "engine/video/IMaterialRenderer.h"

namespace viz
{
namespace video
{

//! The renderer of every built-in type in the driver base alone: it changes
//! nothing and needs no vertex component.
class CNullMaterialRenderer : public IMaterialRenderer
{
public:
    u32 getVertexAttributeMask() const override { return 0; }
};

} // namespace video
} // namespace viz
