#pragma once

#include "engine/scene/IBillboardSceneNode.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

class ICameraSceneNode;

/*! A two-coloured rectangle centred on the node's absolute position, turned every frame
    to face the active camera and then turned about its centre by the node's rotation. */
class CBillboardSceneNode : public IBillboardSceneNode
{
public:
    //! Detached; the creator adds it to a parent.
    CBillboardSceneNode(s32 id, const core::vector3df& position, const core::dimension2d<f32>& size,
                        video::SColor colorTop, video::SColor colorBottom);

    /*! The unit viewing direction of the camera and the unit horizontal across it (the
        view crossed with the up vector, or the up vector with its first two components
        exchanged when the two are parallel). */
    static void getFacing(const ICameraSceneNode& camera, core::vector3df& view,
                          core::vector3df& horizontal);

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    //! Faces the camera; draws only with non-null render data.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    video::SMaterial* getMaterial(u32 /*index*/) override { return &Material; }
    u32 getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
    //! A white copy: the vertex colours are not copied.
    ISceneNode* clone() override;

    //! A side of 0 is stored as 1; the box follows the size given.
    void setSize(const core::dimension2d<f32>& size) override;
    const core::dimension2d<f32>& getSize() const override { return Size; }
    void setColor(const video::SColor& overallColor) override;
    void setColor(const video::SColor& topColor, const video::SColor& bottomColor) override;
    void getColor(video::SColor& topColor, video::SColor& bottomColor) const override;

    //! The corners as last placed: right bottom, right top, left top, left bottom.
    const video::S3DVertex* getVertices() const { return Vertices; }

private:
    core::dimension2d<f32> Size;
    core::aabbox3df Box;
    video::SMaterial Material;
    video::S3DVertex Vertices[4];
    u16 Indices[6];
};

} // namespace scene
} // namespace viz
