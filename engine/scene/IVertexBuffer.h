#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/scene/EHardwareBufferFlags.h"
#include "engine/video/S3DVertex.h"

namespace viz
{
namespace scene
{

//! Vertices whose layout can change at run time. Elements are handed out as
//! their leading S3DVertex members.
class IVertexBuffer : public virtual IReferenceCounted
{
public:
    virtual void* getData() = 0;
    virtual video::E_VERTEX_TYPE getType() const = 0;
    //! Rebuilds the elements in the new layout; an unknown layout is ignored.
    virtual void setType(video::E_VERTEX_TYPE vertexType) = 0;
    virtual u32 stride() const = 0;
    virtual u32 size() const = 0;
    //! Appends an element made of the vertex's S3DVertex members.
    virtual void push_back(const video::S3DVertex& element) = 0;
    virtual video::S3DVertex& operator[](const u32 index) const = 0;
    virtual video::S3DVertex& getLast() = 0;
    virtual void set_used(u32 usedNow) = 0;
    virtual void reallocate(u32 newSize) = 0;
    virtual u32 allocated_size() const = 0;
    virtual video::S3DVertex* pointer() = 0;
    virtual E_HARDWARE_MAPPING getHardwareMappingHint() const = 0;
    virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint) = 0;
    virtual void setDirty() = 0;
    virtual u32 getChangedID() const = 0;
};

} // namespace scene
} // namespace viz
