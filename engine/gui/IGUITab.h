#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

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

    //! The page's place in its control's list; -1 while in none.
    virtual s32 getNumber() const = 0;
    virtual void setDrawBackground(bool draw = true) = 0;
    virtual void setBackgroundColor(video::SColor c) = 0;
    virtual bool isDrawingBackground() const = 0;
    virtual video::SColor getBackgroundColor() const = 0;
    //! The colour of the page's caption on its button.
    virtual void setTextColor(video::SColor c) = 0;
    virtual video::SColor getTextColor() const = 0;
};

} // namespace gui
} // namespace viz
