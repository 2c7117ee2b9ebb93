#pragma once

#include "engine/scene/IMeshSceneNode.h"

namespace viz
{
namespace scene
{

//! A sphere of a given radius and tessellation, drawn with its buffer's
//! material.
class CSphereSceneNode : public IMeshSceneNode
{
public:
    //! The parent and the scene manager are not used: the creator adds the node.
    CSphereSceneNode(f32 radius, u32 polyCountX, u32 polyCountY, ISceneNode* parent,
                     ISceneManager* manager, s32 id,
                     const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                     const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CSphereSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    //! Sets the world transform; draws only for the registration that passed
    //! render data.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override;
    //! The buffer's material for index 0.
    video::SMaterial* getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SPHERE; }

    void setMesh(IMesh*) override {}
    IMesh* getMesh() override { return Mesh; }
    void setReadOnlyMaterials(bool) override {}
    bool isReadOnlyMaterials() const override { return false; }

private:
    IMesh* Mesh;
    core::aabbox3df Box;
    f32 Radius;
    u32 PolyCountX;
    u32 PolyCountY;
};

} // namespace scene
} // namespace viz
