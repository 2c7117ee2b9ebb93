#pragma once

#include "engine/collada/SCollada.h"
#include "engine/core/vizArray.h"
#include "engine/scene/IMeshSceneNode.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}
namespace collada
{
class CMaterial;
class IRootSceneNode;
} // namespace collada

namespace scene
{

class IColladaMesh;
class IMeshBuffer;

/*! Draws a mesh of a scene file: one material per buffer, shared through the scene root by
    material name, each buffer registered as its own render item in the solid or transparent
    pass by its material. */
class CColladaMeshSceneNode : public IMeshSceneNode
{
public:
    //! Holds the mesh; the root shares its material registry.
    CColladaMeshSceneNode(IColladaMesh* mesh, collada::IRootSceneNode* root,
                          const collada::SNode& record, s32 id,
                          const core::vector3df& position = core::vector3df(0, 0, 0),
                          const core::quaternion& rotation = core::quaternion(),
                          const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CColladaMeshSceneNode() override;

    //! Rebuilds the materials from the mesh's material records.
    virtual void prepareMaterial();
    //! Sorts the buffers into the solid and transparent passes again.
    void onMaterialChanged() override;
    void notifyMaterialChanged() override { MaterialsChanged = true; }

    //! Material i's engine material, its first texture brought up to date;
    //! null for a buffer without a material.
    video::SMaterial* getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return Materials.size(); }

    IMesh* getMesh() override;
    void setMesh(IMesh*) override {}
    virtual IMeshBuffer* getMeshBuffer(u32 i);
    //! Turns read-only materials on, whatever the argument.
    void setReadOnlyMaterials(bool) override { ReadOnlyMaterials = true; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }

    const core::aabbox3df& getBoundingBox() const override;
    s32 getRenderVertexCount(void* renderData) const override;
    //! The record's UID, else the mesh's identifier.
    const c8* getUID() const override;
    ESCENE_NODE_TYPE getType() const override;

    void OnAnimate(u32 timeMs) override;
    void setVisible(bool visible) override;
    void notifyVisibilityChanged(bool visible) override;
    void OnRegisterSceneNode() override;
    //! Draws buffer renderData - 1.
    void render(void* renderData) override;

    u32 getTransparentCount() const { return TransparentCount; }
    u32 getSolidCount() const { return SolidCount; }

protected:
    //! The material buffer i draws with: its own with read-only materials,
    //! else the node's, falling back to its own when the node has none.
    video::SMaterial* drawMaterial(u32 i);
    void clearShownMarks(u32 from);
    //! Draws buffer i; with prepare the mesh first fills the storage the
    //! driver lends for the draw and gives it back afterwards.
    void drawBuffer(video::IVideoDriver* driver, u32 i, bool prepare);

    collada::SNode Record;
    IColladaMesh* Mesh;
    collada::IRootSceneNode* Root;
    bool ReadOnlyMaterials;
    bool MaterialsChanged;
    u32 TransparentCount;
    u32 SolidCount;
    core::array<collada::CMaterial*> Materials;
    core::array<u8> Transparent;
};

} // namespace scene
} // namespace viz
