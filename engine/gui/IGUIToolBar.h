#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace gui
{

class IGUIButton;

//! A bar of image buttons below the menu bar.
class IGUIToolBar : public IGUIElement
{
public:
    IGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TOOL_BAR)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! Appends a button right of the last one; the bar owns it.
    virtual IGUIButton* addButton(s32 id = -1, const wchar_t* text = nullptr,
                                  const wchar_t* tooltiptext = nullptr,
                                  video::ITexture* img = nullptr,
                                  video::ITexture* pressedimg = nullptr, bool isPushButton = false,
                                  bool useAlphaChannel = false) = 0;
};

} // namespace gui
} // namespace viz
