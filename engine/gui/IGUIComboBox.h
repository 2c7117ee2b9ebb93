#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! Drop-down selection from a list.
class IGUIComboBox : public IGUIElement
{
public:
    IGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                 const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_COMBO_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
