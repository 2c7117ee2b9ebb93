#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IAnimatedMesh.h"

namespace viz
{
namespace scene
{

//! An animated mesh that holds one reference to the mesh of each frame.
class SAnimatedMesh : public IAnimatedMesh
{
public:
    explicit SAnimatedMesh(IMesh* mesh = nullptr, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN);
    ~SAnimatedMesh() override;

    SAnimatedMesh(const SAnimatedMesh&) = delete;
    SAnimatedMesh& operator=(const SAnimatedMesh&) = delete;

    u32 getFrameCount() const override { return Meshes.size(); }
    IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1,
                   s32 endFrameLoop = -1) override;
    E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

    //! The buffers of frame 0; none without frames.
    u32 getMeshBufferCount() const override;
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
    const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3d<f32>& box) override { Box = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;

    //! Grabs and appends the mesh as the next frame; null is ignored.
    void addMesh(IMesh* mesh);
    //! The union of the frames' boxes; the zero box without frames.
    void recalculateBoundingBox();

    core::aabbox3d<f32> Box;
    core::array<IMesh*> Meshes;
    E_ANIMATED_MESH_TYPE Type;
};

} // namespace scene
} // namespace viz
