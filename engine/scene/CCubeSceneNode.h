#pragma once

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/IMeshSceneNode.h"

namespace viz
{
namespace scene
{

class SMesh;

//! An axis-aligned cube of a given edge length, drawn with its buffer's
//! material. The mesh lives on the heap, so a node that grabbed it keeps it.
class CCubeSceneNode : public IMeshSceneNode
{
public:
    CCubeSceneNode(f32 size, s32 id, const core::vector3df& position = core::vector3df(0, 0, 0),
                   const core::vector3df& rotation = core::vector3df(0, 0, 0),
                   const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CCubeSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Buffer->BoundingBox; }
    //! The buffer's material, whatever the index.
    video::SMaterial* getMaterial(u32 i) override { return &Buffer->Material; }
    u32 getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_CUBE; }
    ISceneNode* clone() override;

    void setMesh(IMesh*) override {}
    IMesh* getMesh() override;
    void setReadOnlyMaterials(bool) override {}
    bool isReadOnlyMaterials() const override { return false; }

    //! Rebuilds the vertices and the buffer's box from the size.
    void setSize();

    f32 getSize() const { return Size; }

private:
    SMesh* Mesh;
    SMeshBuffer* Buffer;
    f32 Size;
};

} // namespace scene
} // namespace viz
