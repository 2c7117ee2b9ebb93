#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! Numeric entry with up and down buttons.
class IGUISpinBox : public IGUIElement
{
public:
    IGUISpinBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_SPIN_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
