#pragma once

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

/*! A textured sphere, or the part of one above some elevation, of radius 1000 around a
    point 50 above the active camera, drawn in the sky-box pass without the depth buffer. */
class CSkyDomeSceneNode : public ISceneNode
{
public:
    /*! horiRes columns of vertRes rows (each raised to 1 when 0); the texture's v runs to
        texturePercentage at the lowest row; a spherePercentage of 1 reaches the horizon,
        2 or more the whole sphere. Detached. */
    CSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes, f64 texturePercentage,
                      f64 spherePercentage, s32 id);
    ~CSkyDomeSceneNode() override;

    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Buffer->getBoundingBox(); }
    video::SMaterial* getMaterial(u32 /*index*/) override { return &Buffer->Material; }
    u32 getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

    const SMeshBuffer* getMeshBuffer() const { return Buffer; }

private:
    SMeshBuffer* Buffer;
};

} // namespace scene
} // namespace viz
