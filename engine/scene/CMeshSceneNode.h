#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class IMeshBuffer;

/*! Draws a static mesh with copies of its materials, one per mesh buffer,
    so that the node's materials change without touching the shared mesh.
    It registers for the solid and for the transparent pass when it has
    materials of that kind and draws in each only the buffers of that kind. */
class CMeshSceneNode : public IMeshSceneNode
{
public:
    CMeshSceneNode(IMesh* mesh, s32 id, const core::vector3df& position = core::vector3df(0, 0, 0),
                   const core::quaternion& rotation = core::quaternion(),
                   const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CMeshSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    //! The mesh's box, or the node's own without a mesh.
    const core::aabbox3df& getBoundingBox() const override;
    //! Under read-only materials a scratch copy of the buffer's material.
    video::SMaterial* getMaterial(u32 i) override;
    u32 getMaterialCount() const override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_MESH; }
    ISceneNode* clone() override;

    //! Null is ignored; the copied materials are rebuilt from the new mesh.
    void setMesh(IMesh* mesh) override;
    IMesh* getMesh() override { return Mesh; }
    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }

protected:
    void copyMaterials();
    //! The material buffer i draws with: its copy, or the buffer's own under
    //! read-only materials or past the copies; null for a missing buffer
    //! without a copy.
    const video::SMaterial* drawingMaterial(u32 i, const IMeshBuffer* buffer) const;
    void renderDebugViews(video::IVideoDriver* driver);

    core::array<video::SMaterial> Materials;
    core::aabbox3df Box;
    video::SMaterial ReadOnlyMaterial;
    IMesh* Mesh;
    s32 PassCount;
    bool ReadOnlyMaterials;
};

} // namespace scene
} // namespace viz
