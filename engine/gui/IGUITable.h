#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A table of columns, rows and cells.
class IGUITable : public IGUIElement
{
public:
    IGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
              const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TABLE)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}
};

} // namespace gui
} // namespace viz
