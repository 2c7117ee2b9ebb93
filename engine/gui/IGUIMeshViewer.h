#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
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
};

} // namespace gui
} // namespace viz
