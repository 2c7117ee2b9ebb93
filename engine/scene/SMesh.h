#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IMesh.h"

namespace viz
{
namespace scene
{

//! A mesh that holds one reference to each of its buffers.
class SMesh : public IMesh
{
public:
    SMesh();
    ~SMesh() override;

    SMesh(const SMesh&) = delete;
    SMesh& operator=(const SMesh&) = delete;

    u32 getMeshBufferCount() const override { return MeshBuffers.size(); }
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
    const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3d<f32>& box) override { BoundingBox = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;
    core::stringc getUserProperty() const override { return UserProperty; }

    //! Grabs and appends the buffer; null is ignored.
    void addMeshBuffer(IMeshBuffer* buf);
    //! The union of the buffers' boxes; the zero box without buffers.
    void recalculateBoundingBox();

    core::stringc UserProperty;
    core::array<IMeshBuffer*> MeshBuffers;
    core::aabbox3d<f32> BoundingBox;
};

} // namespace scene
} // namespace viz
