#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! One page of a tab control.
class IGUITab : public IGUIElement
{
public:
    IGUITab(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
            const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TAB)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
