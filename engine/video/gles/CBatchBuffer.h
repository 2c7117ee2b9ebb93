#pragma once

#include "engine/scene/IMeshBuffer.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

//! The driver's dynamic batch: small draws are converted into its own
//! interleaved layout (position, then normal, colour and texture sets as its
//! component mask asks) with the world and texture matrices and the diffuse
//! colour baked in, and drawn together as one indexed triangle list. Its
//! material is the driver's current material. Storage is attached from
//! outside (the driver's per-frame scratch blocks) or owned.
class CBatchBuffer : public IMeshBuffer
{
public:
    explicit CBatchBuffer(video::IVideoDriver* driver);
    //! A self-contained copy of a batch: its material and the used part of
    //! its vertices and indices, in storage of its own.
    explicit CBatchBuffer(const CBatchBuffer* other);
    ~CBatchBuffer() override;

    CBatchBuffer(const CBatchBuffer&) = delete;
    CBatchBuffer& operator=(const CBatchBuffer&) = delete;

    //! The components a material draws with: its renderer's, normals when
    //! lit, colours only when they drive the material, texture sets only for
    //! layers that hold a texture.
    static u32 getMaterialComponentMask(video::IVideoDriver* driver,
                                        const video::SMaterial& material);

    E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    const void* getVertices() const override { return &Vertices; }
    void* getVertices() override { return &Vertices; }
    u32 getVertexCount() const override;
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return IndexBegin; }
    u16* getIndices() override { return IndexBegin; }
    u32 getIndexCount() const override { return static_cast<u32>(IndexEnd - IndexBegin); }
    const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3d<f32>& box) override { BoundingBox = box; }
    void recalculateBoundingBox() override;
    const core::vector3d<f32>& getPosition(u32 i) const override;
    core::vector3d<f32>& getPosition(u32 i) override;
    const core::vector3d<f32>& getNormal(u32 i) const override;
    core::vector3d<f32>& getNormal(u32 i) override;
    const core::vector2d<f32>& getTCoords(u32 i, u32 set) const override;
    core::vector2d<f32>& getTCoords(u32 i, u32 set) override;
    //! The vertices are an S3DVertexComponentArrays; the indices, when
    //! given, a triangle list. Nothing is appended when it does not fit.
    void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override;
    void append(const IMeshBuffer* other) override;
    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHint; }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return EHM_NEVER; }
    void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint,
                                E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
    void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
    u32 getChangedID_Vertex() const override { return ChangedID_Vertex; }
    u32 getChangedID_Index() const override { return 0; }

    //! Replaces the vertex storage: the given block, or with none and owns
    //! set, a block of size bytes of the batch's own (the one it owns when
    //! that has the size). With keep the fill level carries over (cut to
    //! the size) and the caller has put the contents there; without, the
    //! batch starts empty.
    void setVertexBuffer(void* storage, u32 size, bool owns, bool keep);
    //! The same for the indices; the size is rounded up to whole indices.
    void setIndexBuffer(void* storage, u32 size, bool owns, bool keep);

    //! Lays the vertex storage out for a new component mask.
    void commitMaterialChanges(u32 componentMask);

    //! Appends the indices of primitiveCount primitives of a triangle
    //! strip, fan or list as a triangle list rebased onto the batch's next
    //! vertex; answers the index position where they start.
    u32 append(const u16* indices, u32 firstVertex, u32 primitiveCount, E_PRIMITIVE_TYPE type);
    //! Converts vertices [first, end) onto the end of the batch; answers the
    //! batch number of the first.
    u16 append(const video::S3DVertexComponentArrays& arrays, u32 first, u32 end);
    //! Writes the converted vertices [first, end) of arrays at dest, for the
    //! components of the mask the batch holds, baking the world matrix, the
    //! texture matrices of the material (the driver's when it is the batch's
    //! own, none when null) and its diffuse colour.
    void overwrite(const video::S3DVertexComponentArrays& arrays, u32 first, u32 end, u8* dest,
                   u32 componentMask, const video::SMaterial* material);
    //! The box of the batch vertices [first, end); unchanged without storage.
    void getBoundingBox(u32 first, u32 end, core::aabbox3d<f32>& box) const;

    //! Empties the batch; the storage stays.
    void clear();

    u32 getVertexComponentMask() const { return ComponentMask; }
    u32 getVertexStride() const { return Vertices.Position.Stride; }
    u8* getVertexBuffer() const { return VertexBegin; }
    u16* getIndexBuffer() const { return IndexBegin; }
    //! Whole storage sizes in bytes, used or not.
    u32 getVertexBufferSize() const { return static_cast<u32>(VertexLimit - VertexBegin); }
    u32 getIndexBufferSize() const { return static_cast<u32>(IndexLimit - IndexBegin) * 2; }
    //! Vertices the whole storage holds at the current stride.
    u32 getVertexCapacity() const { return getVertexBufferSize() / getVertexStride(); }
    u32 getFreeVertexCount() const;
    u32 getFreeIndexCount() const { return static_cast<u32>(IndexLimit - IndexEnd); }

private:
    // Offsets of the components within one vertex under a mask, and the stride.
    struct SLayout
    {
        u32 Normal, Color, TexCoord[2], Stride;
    };
    static SLayout layoutOf(u32 componentMask);

    void applyLayout();
    void appendTriangles(const u16* indices, u32 indexCount);
    void deleteVertexStorage();
    void deleteIndexStorage();

    video::IVideoDriver* Driver;
    video::SMaterial Material;
    video::S3DVertexComponentArrays Vertices;
    u32 ComponentMask;
    core::aabbox3d<f32> BoundingBox;
    u8* VertexBegin;
    u8* VertexEnd;
    u8* VertexLimit;
    u16* IndexBegin;
    u16* IndexEnd;
    u16* IndexLimit;
    bool OwnsVertices;
    bool OwnsIndices;
    u32 ChangedID_Vertex;
    E_HARDWARE_MAPPING MappingHint;
};

} // namespace scene
} // namespace viz
