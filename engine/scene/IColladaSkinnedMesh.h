#pragma once

#include "engine/scene/IColladaMesh.h"

namespace viz
{
namespace scene
{

//! A mesh of a scene file deformed by a skeleton on the processor, into
//! storage the driver lends for each draw.
class IColladaSkinnedMesh : public IColladaMesh
{
public:
    explicit IColladaSkinnedMesh(const collada::CColladaDatabase& database)
        : IColladaMesh(database), SkinningEnabled(true)
    {}

    //! Writes the deformed vertices of the buffer into its lent storage.
    virtual void skin(u32 buffer) = 0;
    //! Off, the undeformed source is drawn.
    virtual void setIsSkinningEnabled(bool on) { SkinningEnabled = on; }
    bool isSkinningEnabled() const { return SkinningEnabled; }

    IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
    using IMesh::getMeshBuffer;
    void setBoundingBox(const core::aabbox3d<f32>&) override {}
    void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
    //! Gives the buffer's lent storage back, with skinning on for the time
    //! of it.
    void releaseProcessBuffer(video::IVideoDriver* driver, u32 buffer) override;

protected:
    bool SkinningEnabled;
};

} // namespace scene
} // namespace viz
