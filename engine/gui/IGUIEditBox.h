#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! Single- or multi-line editable text.
class IGUIEditBox : public IGUIElement
{
public:
    IGUIEditBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_EDIT_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
