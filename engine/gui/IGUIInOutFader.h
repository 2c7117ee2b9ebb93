#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

//! A fade-in and fade-out overlay.
class IGUIInOutFader : public IGUIElement
{
public:
    IGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_IN_OUT_FADER)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! The second colour of the pair.
    virtual video::SColor getColor() const = 0;
    //! The colour made opaque and made transparent.
    virtual void setColor(video::SColor color) = 0;
    virtual void setColor(video::SColor source, video::SColor dest) = 0;
    //! Uncovers what lies below over the time, in milliseconds.
    virtual void fadeIn(u32 time) = 0;
    //! Covers what lies below over the time, in milliseconds.
    virtual void fadeOut(u32 time) = 0;
    //! Whether the last fade's time has passed.
    virtual bool isReady() const = 0;
};

} // namespace gui
} // namespace viz
