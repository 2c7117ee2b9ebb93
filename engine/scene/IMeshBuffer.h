#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"
#include "engine/scene/EHardwareBufferFlags.h"
#include "engine/scene/EPrimitiveTypes.h"
#include "engine/video/IDriverBinding.h"
#include "engine/video/S3DVertex.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

//! Geometry with one material, as the driver draws, uploads and batches it.
class IMeshBuffer : public virtual IReferenceCounted
{
public:
    IMeshBuffer() : DriverBinding(nullptr), Shown(false) {}

    //! Destroys the driver binding.
    ~IMeshBuffer() override
    {
        delete DriverBinding;
        DriverBinding = nullptr;
    }

    //! Tells the driver binding that the buffer goes.
    void onDelete() override
    {
        if (DriverBinding)
            DriverBinding->onDelete();
    }

    virtual E_PRIMITIVE_TYPE getPrimitiveType() const = 0;
    virtual video::SMaterial& getMaterial() = 0;
    virtual const video::SMaterial& getMaterial() const = 0;
    virtual video::E_VERTEX_TYPE getVertexType() const = 0;
    //! The first vertex, or the S3DVertexComponentArrays for
    //! video::EVT_COMPONENT_ARRAYS.
    virtual const void* getVertices() const = 0;
    virtual void* getVertices() = 0;
    virtual u32 getVertexCount() const = 0;
    //! The first and one-past-last vertex that the indices use.
    virtual u32 getVertexIndexStart() const { return 0; }
    virtual u32 getVertexIndexEnd() const { return getVertexCount(); }
    virtual video::E_INDEX_TYPE getIndexType() const = 0;
    virtual const u16* getIndices() const = 0;
    virtual u16* getIndices() = 0;
    virtual u32 getIndexCount() const = 0;
    virtual const core::aabbox3d<f32>& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3d<f32>& box) = 0;
    virtual void recalculateBoundingBox() = 0;
    virtual const core::vector3d<f32>& getPosition(u32 i) const = 0;
    virtual core::vector3d<f32>& getPosition(u32 i) = 0;
    virtual const core::vector3d<f32>& getNormal(u32 i) const = 0;
    virtual core::vector3d<f32>& getNormal(u32 i) = 0;
    virtual const core::vector2d<f32>& getTCoords(u32 i, u32 set) const = 0;
    virtual core::vector2d<f32>& getTCoords(u32 i, u32 set) = 0;
    virtual void append(const void* vertices, u32 numVertices, const u16* indices,
                        u32 numIndices) = 0;
    virtual void append(const IMeshBuffer* other) = 0;
    virtual E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const = 0;
    virtual E_HARDWARE_MAPPING getHardwareMappingHint_Index() const = 0;
    virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint,
                                        E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
    //! Moves the change counters of the given data.
    virtual void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
    virtual u32 getChangedID_Vertex() const = 0;
    virtual u32 getChangedID_Index() const = 0;

    //! The driver's data for this buffer, owned by the buffer. The driver
    //! gets its address so that it can create or fill it while drawing.
    mutable video::IDriverBinding* DriverBinding;
    //! Set by the mesh node that registered the buffer for this frame.
    bool Shown;
};

} // namespace scene
} // namespace viz
