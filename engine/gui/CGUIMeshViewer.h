#pragma once

#include "engine/gui/IGUIMeshViewer.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}

namespace gui
{

/*! Draws the mesh's current frame, one frame every 20 ms of engine time,
    into the inside of a sunken frame, through the driver's present view and
    projection. */
class CGUIMeshViewer : public IGUIMeshViewer
{
public:
    CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle);
    ~CGUIMeshViewer() override;

    void setMesh(scene::IAnimatedMesh* mesh) override;
    scene::IAnimatedMesh* getMesh() const override { return Mesh; }
    void setMaterial(const video::SMaterial& material) override { Material = material; }
    const video::SMaterial& getMaterial() const override { return Material; }

    void draw() override;

private:
    void drawMesh(video::IVideoDriver* driver, const core::rect<s32>& viewPort);

    video::SMaterial Material;
    scene::IAnimatedMesh* Mesh;
};

} // namespace gui
} // namespace viz
