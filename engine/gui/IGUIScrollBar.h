#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A horizontal or vertical scroll bar.
class IGUIScrollBar : public IGUIElement
{
public:
    IGUIScrollBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                  const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_SCROLL_BAR)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
