#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace scene
{
class IAnimatedMesh;
}
namespace video
{
class SMaterial;
}

namespace gui
{

//! A framed view of an animated mesh.
class IGUIMeshViewer : public IGUIElement
{
public:
    IGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_MESH_VIEWER)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! Null shows only the frame.
    virtual void setMesh(scene::IAnimatedMesh* mesh) = 0;
    virtual scene::IAnimatedMesh* getMesh() const = 0;
    //! The material every buffer of the mesh is drawn with.
    virtual void setMaterial(const video::SMaterial& material) = 0;
    virtual const video::SMaterial& getMaterial() const = 0;
};

} // namespace gui
} // namespace viz
