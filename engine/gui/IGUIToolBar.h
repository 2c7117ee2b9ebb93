#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A bar of image buttons below the menu bar.
class IGUIToolBar : public IGUIElement
{
public:
    IGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TOOL_BAR)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
