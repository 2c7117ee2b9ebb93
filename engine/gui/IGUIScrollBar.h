#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A horizontal or vertical scroll bar: a position between 0 and a maximum.
class IGUIScrollBar : public IGUIElement
{
public:
    IGUIScrollBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                  const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_SCROLL_BAR)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    virtual s32 getMax() const = 0;
    //! Below 1 means 0, which disables the buttons; the position follows.
    virtual void setMax(s32 max) = 0;
    virtual s32 getSmallStep() const = 0;
    //! Below 1 means the default 10.
    virtual void setSmallStep(s32 step) = 0;
    virtual s32 getLargeStep() const = 0;
    //! Below 1 means the default 50.
    virtual void setLargeStep(s32 step) = 0;
    virtual s32 getPos() const = 0;
    //! Clamps to 0 ... maximum; tells no one.
    virtual void setPos(s32 pos) = 0;
};

} // namespace gui
} // namespace viz
