#pragma once

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/IVolumeLightSceneNode.h"

namespace viz
{
namespace scene
{

/*! The volume light: a foot on the node's XZ plane and sheets through each division line,
    continued from a virtual light point below the foot, drawn in the transparent pass
    with the one-texture blend and no lighting or depth writes. */
class CVolumeLightSceneNode : public IVolumeLightSceneNode
{
public:
    //! More than MAX_SUBDIVISIONS divisions count as that many.
    static constexpr u32 MAX_SUBDIVISIONS = 1024;

    //! The rotation is in radians; detached.
    CVolumeLightSceneNode(s32 id, u32 subdivU = 32, u32 subdivV = 32,
                          video::SColor foot = video::SColor(51, 0, 230, 180),
                          video::SColor tail = video::SColor(0, 0, 0, 0),
                          const core::vector3df& position = core::vector3df(0, 0, 0),
                          const core::vector3df& rotation = core::vector3df(0, 0, 0),
                          const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
    ~CVolumeLightSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! Raises the light distance to at least 8 and the divisions to at least 1.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return LightBuffer->BoundingBox; }
    video::SMaterial* getMaterial(u32) override { return &LightBuffer->Material; }
    u32 getMaterialCount() const override { return 1; }
    //! Id, divisions, colours, material and transform; the shape's proportions are the
    //! defaults again.
    ISceneNode* clone() override;

    void setSubDivideU(const u32 inU) override;
    void setSubDivideV(const u32 inV) override;
    u32 getSubDivideU() const override { return SubDivideU; }
    u32 getSubDivideV() const override { return SubDivideV; }
    void setFootColour(const video::SColor inColour) override;
    void setTailColour(const video::SColor inColour) override;
    video::SColor getFootColour() const override { return FootColour; }
    video::SColor getTailColour() const override { return TailColour; }

    const SMeshBuffer* getLightBuffer() const { return LightBuffer; }
    f32 getLPDistance() const { return LPDistance; }
    const core::vector3df& getLightDimension() const { return LightDimension; }

private:
    void constructLight();
    //! Appends the index of an equal vertex already there, else of the vertex, appended.
    void addToBuffer(const video::S3DVertex& v);

    SMeshBuffer* LightBuffer;
    f32 LPDistance;
    u32 SubDivideU;
    u32 SubDivideV;
    video::SColor FootColour;
    video::SColor TailColour;
    core::vector3df LightDimension;
};

} // namespace scene
} // namespace viz
