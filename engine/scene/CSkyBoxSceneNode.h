#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

/*! A cube of six textured squares, 10 units from the active camera on every axis, drawn
    in the sky-box pass without touching the depth buffer. With an orthogonal camera the
    face the camera looks at covers the render target. */
class CSkyBoxSceneNode : public ISceneNode
{
public:
    //! Any texture may be null; the face is then skipped. Detached.
    CSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
                     video::ITexture* right, video::ITexture* front, video::ITexture* back, s32 id);

    //! Six registrations, render data 1 to 6 for the faces.
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    //! The face material, null for an index outside 0 to 5.
    video::SMaterial* getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return 6; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

    //! The four corners of a face (0 to 5).
    const video::S3DVertex* getFaceVertices(u32 face) const { return &Vertices[face * 4]; }

private:
    core::aabbox3df Box;
    u16 Indices[4];
    video::S3DVertex Vertices[24];
    video::SMaterial Materials[6];
};

} // namespace scene
} // namespace viz
