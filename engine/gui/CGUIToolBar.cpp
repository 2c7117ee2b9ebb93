/*
 * Builds a strip across the full width of its parent and lines up buttons in it from left to
 * right. The constructor computes the desired rectangle itself, and each position update fits it
 * to the parent's current width again. ButtonX carries the next free x from one addButton call to
 * the next, so buttons stand in call order.
 */
#include "engine/gui/CGUIToolBar.h"

#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace gui
{

CGUIToolBar::CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                         const core::rect<s32>& rectangle)
    : IGUIToolBar(environment, parent, id, rectangle), ButtonX(5)
{
    s32 y = 0;
    s32 width = 100;
    if (parent) {
        width = clampedWidth(parent->getAbsoluteRect());
        // Full-width bars earlier among the parent's children push this one down.
        const core::array<IGUIElement*>& children = parent->getChildren();
        // Order matters, since a bar counts only if its top is at or above the y reached so far.
        // With bars from 0 to 20 and then 20 to 50, y goes 0, 20, 50.
        for (u32 i = 0; i < children.size(); ++i) {
            const core::rect<s32>& r = children[i]->getAbsoluteRect();
            if (r.UpperLeftCorner.X == 0 && r.UpperLeftCorner.Y <= y &&
                r.LowerRightCorner.X == width)
                y = r.LowerRightCorner.Y;
        }
    }
    const s32 height = CGUISkin::sizeOf(Environment->getSkin(), EGDS_MENU_HEIGHT);
    setDesiredRect(core::rect<s32>(0, y, width, addSat(y, height)));
}

bool CGUIToolBar::OnEvent(const SEvent& event)
{
    if (isEnabled() && event.EventType == EET_MOUSE_INPUT_EVENT &&
        event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN &&
        AbsoluteClippingRect.isPointInside(
            core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
        return true;
    return IGUIElement::OnEvent(event);
}

void CGUIToolBar::updateAbsolutePosition()
{
    if (Parent) {
        // Both edges must be set before the base call, which works from DesiredRect; top and
        // bottom keep their values.
        DesiredRect.UpperLeftCorner.X = 0;
        DesiredRect.LowerRightCorner.X = clampedWidth(Parent->getAbsoluteRect());
    }
    IGUIElement::updateAbsolutePosition();
}

void CGUIToolBar::draw()
{
    if (!isVisible())
        return;
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;
    skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

IGUIButton* CGUIToolBar::addButton(s32 id, const wchar_t* text, const wchar_t* tooltiptext,
                                   video::ITexture* img, video::ITexture* pressedimg,
                                   bool isPushButton, bool useAlphaChannel)
{
    // With ButtonX at 5 and a 16 by 16 image, the button spans x 8 to 32 and y 2 to 24, and the
    // next one starts at 35.
    ButtonX = addSat(ButtonX, 3);
    core::rect<s32> r(ButtonX, 2, 0, 0);
    if (img) {
        const core::dimension2d<s32>& size = img->getOriginalSize();
        r.LowerRightCorner.X = addSat(addSat(ButtonX, size.Width), 8);
        r.LowerRightCorner.Y = addSat(size.Height, 8);
    }
    ButtonX = addSat(ButtonX, clampedWidth(r));

    IGUIButton* button = new CGUIButton(Environment, this, id, r);
    // Gives up the reference from new. The bar keeps the button as its child, so the caller must
    // not drop the returned pointer.
    button->drop();
    if (text)
        button->setText(text);
    if (tooltiptext)
        button->setToolTipText(tooltiptext);
    if (img)
        button->setImage(img);
    if (pressedimg)
        button->setPressedImage(pressedimg);
    if (isPushButton)
        button->setIsPushButton(true);
    if (useAlphaChannel)
        button->setUseAlphaChannel(true);
    return button;
}

} // namespace gui
} // namespace viz
