/*
 * Answers the mesh buffer interface by forwarding to a vertex container and an index container
 * that a subclass supplies. Each call fetches the container again through the virtual getters, so
 * a replaced container takes effect at once and nothing is cached here. Either container may be
 * missing independently of the other, and each accessor then falls back to a neutral answer. Hints
 * and dirty marks are routed to one or both containers by the buffer type passed in.
 */
#pragma once

#include "engine/scene/IIndexBuffer.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IVertexBuffer.h"

namespace viz
{
namespace scene
{

//! A mesh buffer whose vertices and indices live in two containers that can
//! change their layout, be replaced or be shared. Without a container the
//! buffer answers as an empty one.
class IDynamicMeshBuffer : public IMeshBuffer
{
public:
    //! The containers, or null after they were set to null.
    virtual IVertexBuffer* getVertexBuffer() const = 0;
    virtual IIndexBuffer* getIndexBuffer() const = 0;
    virtual void setVertexBuffer(IVertexBuffer* vertexBuffer) = 0;
    virtual void setIndexBuffer(IIndexBuffer* indexBuffer) = 0;

    // The standard layout is only a fallback here; getVertices returns null and getVertexCount 0
    // in the same state, so test those before reading vertices.
    video::E_VERTEX_TYPE getVertexType() const override
    {
        const IVertexBuffer* v = getVertexBuffer();
        return v ? v->getType() : video::EVT_STANDARD;
    }
    const void* getVertices() const override
    {
        IVertexBuffer* v = getVertexBuffer();
        return v ? v->getData() : nullptr;
    }
    void* getVertices() override
    {
        IVertexBuffer* v = getVertexBuffer();
        return v ? v->getData() : nullptr;
    }
    u32 getVertexCount() const override
    {
        const IVertexBuffer* v = getVertexBuffer();
        return v ? v->size() : 0;
    }
    video::E_INDEX_TYPE getIndexType() const override
    {
        const IIndexBuffer* i = getIndexBuffer();
        return i ? i->getType() : video::EIT_16BIT;
    }
    // The pointer is typed u16 whatever the container's width, so check getIndexType before
    // stepping through it. With 32-bit indices, index 3 starts at u16 element 6, not 3.
    const u16* getIndices() const override
    {
        IIndexBuffer* i = getIndexBuffer();
        return i ? static_cast<const u16*>(i->getData()) : nullptr;
    }
    u16* getIndices() override
    {
        IIndexBuffer* i = getIndexBuffer();
        return i ? static_cast<u16*>(i->getData()) : nullptr;
    }
    u32 getIndexCount() const override
    {
        const IIndexBuffer* i = getIndexBuffer();
        return i ? i->size() : 0;
    }

    // These accessors do no range check of their own; keep i below getVertexCount. The reference
    // points into the container's element, so writes change the vertex directly, without marking
    // the buffer dirty; call setDirty afterwards.
    const core::vector3d<f32>& getPosition(u32 i) const override { return vertex(i).Pos; }
    core::vector3d<f32>& getPosition(u32 i) override { return vertex(i).Pos; }
    const core::vector3d<f32>& getNormal(u32 i) const override { return vertex(i).Normal; }
    core::vector3d<f32>& getNormal(u32 i) override { return vertex(i).Normal; }
    //! The first texture coordinate, whatever the set.
    const core::vector2d<f32>& getTCoords(u32 i, u32) const override { return vertex(i).TCoords; }
    core::vector2d<f32>& getTCoords(u32 i, u32) override { return vertex(i).TCoords; }

    // Both overloads leave the buffer unchanged; geometry is added through the containers instead.
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}

    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        const IVertexBuffer* v = getVertexBuffer();
        return v ? v->getHardwareMappingHint() : EHM_NEVER;
    }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        const IIndexBuffer* i = getIndexBuffer();
        return i ? i->getHardwareMappingHint() : EHM_NEVER;
    }
    void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint,
                                E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        // Vertex and index data are tested separately, so a missing container does not keep the
        // other from getting its hint.
        IVertexBuffer* v = getVertexBuffer();
        IIndexBuffer* i = getIndexBuffer();
        if (v && affectsVertices(buffer))
            v->setHardwareMappingHint(newMappingHint);
        if (i && affectsIndices(buffer))
            i->setHardwareMappingHint(newMappingHint);
    }
    void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        IVertexBuffer* v = getVertexBuffer();
        IIndexBuffer* i = getIndexBuffer();
        if (v && affectsVertices(buffer))
            v->setDirty();
        if (i && affectsIndices(buffer))
            i->setDirty();
    }
    // 0 also stands for a missing container, so the id alone does not tell whether there is one.
    u32 getChangedID_Vertex() const override
    {
        const IVertexBuffer* v = getVertexBuffer();
        return v ? v->getChangedID() : 0;
    }
    u32 getChangedID_Index() const override
    {
        const IIndexBuffer* i = getIndexBuffer();
        return i ? i->getChangedID() : 0;
    }

private:
    // Element i of the vertex container; without one, a zeroed stand-in.
    video::S3DVertex& vertex(u32 i) const
    {
        IVertexBuffer* v = getVertexBuffer();
        if (v)
            return (*v)[i];
        // One object shared by every buffer without a vertex container: references obtained for
        // different indices all alias it.
        static video::S3DVertex none;
        // Cleared on each call, so a value written through an earlier reference does not show up
        // in the next read.
        none = video::S3DVertex();
        return none;
    }
};

} // namespace scene
} // namespace viz
