#pragma once

#include "engine/scene/IDynamicMeshBuffer.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

//! A dynamic mesh buffer with its material, its box and a reference to each
//! of its two containers.
class CDynamicMeshBuffer : public IDynamicMeshBuffer
{
public:
    CDynamicMeshBuffer(video::E_VERTEX_TYPE vertexType, video::E_INDEX_TYPE indexType);
    ~CDynamicMeshBuffer() override;

    CDynamicMeshBuffer(const CDynamicMeshBuffer&) = delete;
    CDynamicMeshBuffer& operator=(const CDynamicMeshBuffer&) = delete;

    E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3d<f32>& box) override { BoundingBox = box; }
    //! The box of the positions; the zero box without vertices.
    void recalculateBoundingBox() override;

    IVertexBuffer* getVertexBuffer() const override { return VertexBuffer; }
    IIndexBuffer* getIndexBuffer() const override { return IndexBuffer; }
    //! Grabs the new container before dropping the old one; null is kept too.
    void setVertexBuffer(IVertexBuffer* vertexBuffer) override;
    void setIndexBuffer(IIndexBuffer* indexBuffer) override;

    video::SMaterial Material;
    core::aabbox3d<f32> BoundingBox;

private:
    IVertexBuffer* VertexBuffer;
    IIndexBuffer* IndexBuffer;
};

} // namespace scene
} // namespace viz
