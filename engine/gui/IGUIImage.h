#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! Shows a texture, scaled or not.
class IGUIImage : public IGUIElement
{
public:
    IGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
              const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_IMAGE)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
