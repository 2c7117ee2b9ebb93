#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/vector3d.h"
#include "engine/ps/PSRandom.h"

namespace viz
{
namespace ps
{

//! A shape in space from which births draw their positions.
class PDomain
{
public:
    virtual bool within(const core::vector3d<f32>& point) const = 0;
    //! A random point of the shape.
    virtual core::vector3d<f32> generate(PSRandom& random) const = 0;
    //! Places the shape by a world matrix.
    virtual void transform(const core::CMatrix4<f32>& matrix) = 0;
    virtual f32 size() const = 0;
    virtual int getType() const = 0;
    //! A new domain equal to this one; the caller owns it.
    virtual PDomain* copy() const = 0;
    virtual ~PDomain() {}
};

//! (0.5, 0.5, 0.5): centres three uniform draws in [-0.5, 0.5].
const core::vector3d<f32> vHalf(0.5f, 0.5f, 0.5f);

} // namespace ps
} // namespace viz
