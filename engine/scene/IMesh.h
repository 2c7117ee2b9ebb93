#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/vizString.h"
#include "engine/video/EMaterialFlags.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

class IMeshBuffer;

//! Geometry that mesh nodes draw: an ordered list of mesh buffers and a box.
class IMesh : public virtual IReferenceCounted
{
public:
    virtual u32 getMeshBufferCount() const = 0;
    //! The buffer at the index, or null past the end.
    virtual IMeshBuffer* getMeshBuffer(u32 nr) const = 0;
    //! The last buffer whose material equals the given one, or null.
    virtual IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const = 0;
    virtual const core::aabbox3d<f32>& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3d<f32>& box) = 0;
    //! Sets the flag on the material of every buffer.
    virtual void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) = 0;
    virtual core::stringc getUserProperty() const { return core::stringc(); }
};

} // namespace scene
} // namespace viz
