#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IShadowVolumeSceneNode.h"

namespace viz
{
namespace scene
{

/*! Builds a shadow volume in its parent's object space for every shadow-casting dynamic
    light within twice its radius of the parent, and draws them into the stencil buffer in
    the shadow pass under the parent's absolute transformation. Every edge of every face
    turned to the light is extruded; z-fail adds the front and back caps. */
class CShadowVolumeSceneNode : public IShadowVolumeSceneNode
{
public:
    //! The node joins the parent's children; the mesh is grabbed.
    CShadowVolumeSceneNode(const IMesh* shadowMesh, ISceneNode* parent, ISceneManager* manager,
                           s32 id, bool zfailmethod = true, f32 infinity = 10000.0f);
    ~CShadowVolumeSceneNode() override;

    //! Registers for the shadow pass every frame, with or without volumes.
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SHADOW_VOLUME; }

    void setShadowMesh(const IMesh* mesh) override;
    //! Without a parent or a mesh no volume is built; faces with an index beyond the
    //! merged vertices are left out.
    void updateShadowVolumes() override;

    struct SShadowVolume
    {
        core::array<core::vector3df> Vertices;
        s32 Count;
        s32 Size;
    };

    s32 getVolumeCount() const { return ShadowVolumesUsed; }
    const SShadowVolume& getVolume(s32 i) const { return ShadowVolumes[static_cast<u32>(i)]; }

private:
    void createShadowVolume(const core::vector3df& light);

    core::aabbox3df Box;
    core::array<SShadowVolume> ShadowVolumes;
    core::array<core::vector3df> Vertices;
    core::array<u16> Indices;
    core::array<u16> Edges;
    const IMesh* ShadowMesh;
    s32 IndexCount;
    s32 VertexCount;
    s32 ShadowVolumesUsed;
    f32 Infinity;
    bool UseZFailMethod;
};

} // namespace scene
} // namespace viz
