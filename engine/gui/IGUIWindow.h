#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

class IGUIButton;

//! A movable window with a title bar, and the base of the message box.
class IGUIWindow : public IGUIElement
{
public:
    IGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
               const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_WINDOW)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! The title bar's close button.
    virtual IGUIButton* getCloseButton() const = 0;
    //! Hidden at first, like the maximize button.
    virtual IGUIButton* getMinimizeButton() const = 0;
    virtual IGUIButton* getMaximizeButton() const = 0;
};

} // namespace gui
} // namespace viz
