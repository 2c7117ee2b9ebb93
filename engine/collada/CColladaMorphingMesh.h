#pragma once

#include "engine/collada/SSkin.h"
#include "engine/core/aabbox3d.h"
#include "engine/scene/IColladaMesh.h"

namespace viz
{
namespace collada
{

class CMeshBufferProxy;

/*! The mesh of a morph controller: a base geometry blended with target geometries of the same
    layout by the weights of its target table, which animations and the game write. Before each
    draw the blend of positions and normals is written into storage the driver lends, through
    one proxy per base buffer.

    A morph whose base cannot be built, or whose base has no float positions to read, is not
    valid and is not built. A target that is missing or does not cover the base's buffers and
    vertex ranges with float positions is entered without a mesh and never blended. */
class CColladaMorphingMesh : public scene::IColladaMesh
{
public:
    //! Entry 0 of the target table is the base with weight 1; entry k + 1
    //! is target k.
    struct STarget
    {
        scene::IColladaMesh* Mesh;
        f32 Weight;
    };

    CColladaMorphingMesh(const CColladaDatabase& database, const SController& controller,
                         bool perDrawStorage, video::IVideoDriver* driver);
    ~CColladaMorphingMesh() override;

    bool isValid() const { return Valid; }
    //! Builds the base and the targets; false without a usable base.
    bool instanciateMesh();
    //! Makes one proxy per base buffer.
    void prepareMorphBuffers(bool perDrawStorage, video::IVideoDriver* driver);

    u32 getMeshBufferCount() const override { return Proxies.size(); }
    //! Proxy nr; null past the end.
    scene::IMeshBuffer* getMeshBuffer(u32 nr) const override;
    scene::IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
    //! The base's box.
    const core::aabbox3d<f32>& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3d<f32>&) override {}
    void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
    scene::E_COLLADA_MESH_TYPE getType() const override { return scene::ECMT_MORPHING; }

    s32 onPrepareBufferForRendering(scene::E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                    u32 buffer) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, u32 buffer) override;
    //! Writes the blend of buffer's vertices into its proxy's storage.
    void morph(u32 buffer);

    const SMorph& getRecord() const { return Morph; }

    //! Read and written in place by animations and the game; a new weight
    //! is used at the next blend.
    core::array<STarget> Targets;

private:
    //! Whether the target's buffers cover the base's with float positions.
    bool covers(const scene::IColladaMesh* target) const;

    core::array<CMeshBufferProxy*> Proxies;
    SMorph Morph;
    bool Valid;
};

} // namespace collada
} // namespace viz
