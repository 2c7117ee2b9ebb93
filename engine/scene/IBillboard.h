#pragma once

#include "engine/core/dimension2d.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace scene
{

//! A sized rectangle with a colour at its top edge and one at its bottom edge.
class IBillboard
{
public:
    virtual ~IBillboard() {}

    virtual void setSize(const core::dimension2d<f32>& size) = 0;
    virtual const core::dimension2d<f32>& getSize() const = 0;
    virtual void setColor(const video::SColor& overallColor) = 0;
    virtual void setColor(const video::SColor& topColor, const video::SColor& bottomColor) = 0;
    virtual void getColor(video::SColor& topColor, video::SColor& bottomColor) const = 0;
};

} // namespace scene
} // namespace viz
