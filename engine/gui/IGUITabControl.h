#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! Tabbed pages with a strip of tab buttons.
class IGUITabControl : public IGUIElement
{
public:
    IGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TAB_CONTROL)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
