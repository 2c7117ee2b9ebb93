#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace gui
{

class IGUIFont;
class IGUISpriteBank;

//! States of a button that can carry a sprite; only up and down are drawn.
enum EGUI_BUTTON_STATE : s32
{
    EGBS_BUTTON_UP = 0,
    EGBS_BUTTON_DOWN,
    EGBS_BUTTON_MOUSE_OVER,
    EGBS_BUTTON_MOUSE_OFF,
    EGBS_BUTTON_FOCUSED,
    EGBS_BUTTON_NOT_FOCUSED,
    EGBS_COUNT
};

//! A clickable button, plain (pressed while held) or push (toggling).
class IGUIButton : public IGUIElement
{
public:
    IGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
               const core::rect<s32>& rectangle)
        : IGUIElement(EGUIET_BUTTON, environment, parent, id, rectangle)
    {}

    //! A font for the caption; null goes back to the skin's button font.
    virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
    //! The picture drawn while not pressed, all of the texture; also the
    //! pressed picture while none is set.
    virtual void setImage(video::ITexture* image = nullptr) = 0;
    virtual void setImage(video::ITexture* image, const core::rect<s32>& pos) = 0;
    virtual void setPressedImage(video::ITexture* image = nullptr) = 0;
    virtual void setPressedImage(video::ITexture* image, const core::rect<s32>& pos) = 0;
    //! Must be set before the sprites.
    virtual void setSpriteBank(IGUISpriteBank* bank = nullptr) = 0;
    virtual void setSprite(EGUI_BUTTON_STATE state, s32 index,
                           video::SColor color = video::SColor(255, 255, 255, 255),
                           bool loop = false) = 0;
    virtual void setIsPushButton(bool isPushButton = true) = 0;
    virtual void setPressed(bool pressed = true) = 0;
    virtual bool isPressed() const = 0;
    virtual void setUseAlphaChannel(bool useAlphaChannel = true) = 0;
    virtual bool isAlphaChannelUsed() const = 0;
    virtual bool isPushButton() const = 0;
    virtual void setDrawBorder(bool border = true) = 0;
    virtual bool isDrawingBorder() const = 0;
};

} // namespace gui
} // namespace viz
