#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

class IGUIFont;

//! A label: its text in one line or word-wrapped, aligned, over an optional
//! background and inside an optional sunken border.
class IGUIStaticText : public IGUIElement
{
public:
    IGUIStaticText(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle)
        : IGUIElement(EGUIET_STATIC_TEXT, environment, parent, id, rectangle)
    {}

    //! A font instead of the skin's default font; null goes back to the skin's.
    virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
    virtual IGUIFont* getOverrideFont() const = 0;
    //! Also turns the override colour on.
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual video::SColor getOverrideColor() const = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual bool isOverrideColorEnabled() const = 0;
    //! Also turns the background on.
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setDrawBorder(bool draw) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    //! Height of one line, or of all broken lines with word wrap.
    virtual s32 getTextHeight() const = 0;
    //! Width of the text, or of the widest broken line with word wrap.
    virtual s32 getTextWidth() const = 0;
};

} // namespace gui
} // namespace viz
