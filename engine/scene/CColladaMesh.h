#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/scene/IColladaMesh.h"

namespace viz
{
namespace scene
{

class CColladaMeshBuffer;

//! The static mesh of a geometry record: one buffer per buffer record,
//! every vertex read in place from the loaded file.
class CColladaMesh : public IColladaMesh
{
public:
    CColladaMesh(const collada::CColladaDatabase& database, const collada::SGeometry& geometry);
    ~CColladaMesh() override;

    u32 getMeshBufferCount() const override { return Buffers.size(); }
    //! Null past the end.
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3d<f32>& box) override { Box = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
    E_COLLADA_MESH_TYPE getType() const override { return ECMT_STATIC; }

    const collada::SGeometry& getGeometry() const { return Geometry; }

private:
    collada::SGeometry Geometry;
    core::aabbox3d<f32> Box;
    core::array<CColladaMeshBuffer*> Buffers;
};

} // namespace scene
} // namespace viz
