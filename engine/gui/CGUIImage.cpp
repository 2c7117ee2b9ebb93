/*
 * Draws a texture inside a GUI element, or a skin-coloured rectangle while no texture is set. The
 * setters and deserializing only store state, which draw reads afresh on each call. The element
 * owns one reference to its texture, managed through hold and given back in the destructor.
 */
#include "engine/gui/CGUIImage.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

CGUIImage::CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                     const core::rect<s32>& rectangle)
    : IGUIImage(environment, parent, id, rectangle), Color(255, 255, 255, 255), Texture(nullptr),
      UseAlphaChannel(false), ScaleImage(false)
{}

CGUIImage::~CGUIImage()
{
    if (Texture)
        Texture->drop();
}

void CGUIImage::setImage(video::ITexture* image)
{
    hold(Texture, image);
}

void CGUIImage::draw()
{
    if (!isVisible())
        return;

    if (Texture) {
        if (video::IVideoDriver* driver = Environment->getVideoDriver()) {
            // The source rectangle spans the whole texture: a 64 by 32 texture gives (0, 0, 64,
            // 32).
            const core::dimension2d<s32>& size = Texture->getOriginalSize();
            const core::rect<s32> source(0, 0, size.Width, size.Height);
            if (ScaleImage) {
                // The stretched draw takes four colours; equal ones keep the tint even over the
                // whole image.
                const video::SColor colors[4] = {Color, Color, Color, Color};
                driver->draw2DImage(Texture, AbsoluteRect, source, &AbsoluteClippingRect, colors,
                                    UseAlphaChannel);
            } else {
                // Only the corner is passed here, so the texture keeps its size and
                // AbsoluteClippingRect alone limits how far it reaches.
                driver->draw2DImage(Texture, AbsoluteRect.UpperLeftCorner, source,
                                    &AbsoluteClippingRect, Color, UseAlphaChannel);
            }
        }
    } else if (IGUISkin* skin = Environment->getSkin()) {
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW), AbsoluteRect,
                              &AbsoluteClippingRect);
    }

    IGUIElement::draw();
}

void CGUIImage::serializeAttributes(io::IAttributes* out,
                                    io::SAttributeReadWriteOptions* options) const
{
    IGUIImage::serializeAttributes(out, options);
    out->addTexture("Texture", Texture);
    out->addBool("UseAlphaChannel", UseAlphaChannel);
    out->addColor("Color", Color);
    out->addBool("ScaleImage", ScaleImage);
}

void CGUIImage::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIImage::deserializeAttributes(in, options);
    // Going through setImage keeps the reference count in step with the pointer, which a plain
    // assignment to Texture would not.
    setImage(in->getAttributeAsTexture("Texture"));
    setUseAlphaChannel(in->getAttributeAsBool("UseAlphaChannel"));
    setColor(in->getAttributeAsColor("Color"));
    setScaleImage(in->getAttributeAsBool("ScaleImage"));
}

} // namespace gui
} // namespace viz
