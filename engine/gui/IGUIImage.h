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

//! Shows a texture, scaled or not.
class IGUIImage : public IGUIElement
{
public:
    IGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
              const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_IMAGE)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! Null shows a plain rectangle.
    virtual void setImage(video::ITexture* image) = 0;
    //! The tint the texture is drawn with.
    virtual void setColor(video::SColor color) = 0;
    //! Stretches the texture over the whole element.
    virtual void setScaleImage(bool scale) = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isImageScaled() const = 0;
    virtual bool isAlphaChannelUsed() const = 0;
};

} // namespace gui
} // namespace viz
