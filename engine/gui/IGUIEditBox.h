#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

class IGUIFont;

//! Single- or multi-line editable text.
class IGUIEditBox : public IGUIElement
{
public:
    IGUIEditBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_EDIT_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! A font instead of the skin's default font; null goes back to the skin's.
    virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
    //! Also turns the override colour on.
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    virtual void setMultiLine(bool enable) = 0;
    virtual bool isMultiLineEnabled() const = 0;
    //! Whether the text scrolls to keep the cursor in view.
    virtual void setAutoScroll(bool enable) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    //! Shows every character as passwordChar; a password box is one line.
    virtual void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') = 0;
    virtual bool isPasswordBox() const = 0;
    //! The size of the block that holds every line.
    virtual core::dimension2d<s32> getTextDimension() = 0;
    //! Most characters the text may hold; 0 means no limit.
    virtual void setMax(u32 max) = 0;
    virtual u32 getMax() const = 0;
};

} // namespace gui
} // namespace viz
