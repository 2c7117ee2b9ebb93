#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A movable window with a title bar, and the base of the message box.
class IGUIWindow : public IGUIElement
{
public:
    IGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
               const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_WINDOW)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
