#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A check box that tells its parent of each change.
class IGUICheckBox : public IGUIElement
{
public:
    IGUICheckBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                 const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_CHECK_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! Sends no event.
    virtual void setChecked(bool checked) = 0;
    virtual bool isChecked() const = 0;
};

} // namespace gui
} // namespace viz
