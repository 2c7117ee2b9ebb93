/*
 * Draws one page of a tab control and stores its settings. When read back, the page enters itself
 * in the parent control's list, at the place given by its number.
 */
#include "engine/gui/CGUITab.h"

#include "engine/gui/CGUITabControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"

namespace viz
{
namespace gui
{

CGUITab::CGUITab(s32 number, IGUIEnvironment* environment, IGUIElement* parent,
                 const core::rect<s32>& rectangle, s32 id)
    : IGUITab(environment, parent, id, rectangle), Number(number), DrawBackground(false),
      BackColor(0, 0, 0, 0), TextColor(255, 0, 0, 0)
{
    // Without a skin the caption colour stays opaque black.
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    if (skin)
        TextColor = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITab::draw()
{
    // A hidden page skips its background and the base class's drawing alike.
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment->getSkin();
    if (skin && DrawBackground)
        skin->draw2DRectangle(this, BackColor, AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

void CGUITab::serializeAttributes(io::IAttributes* out,
                                  io::SAttributeReadWriteOptions* options) const
{
    IGUITab::serializeAttributes(out, options);
    out->addInt("TabNumber", Number);
    out->addBool("DrawBackground", DrawBackground);
    out->addColor("BackColor", BackColor);
    out->addColor("TextColor", TextColor);
}

void CGUITab::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUITab::deserializeAttributes(in, options);
    // The number must be set before addTab below, which uses it as the page's place.
    setNumber(in->getAttributeAsInt("TabNumber"));
    setDrawBackground(in->getAttributeAsBool("DrawBackground"));
    setBackgroundColor(in->getAttributeAsColor("BackColor"));
    setTextColor(in->getAttributeAsColor("TextColor"));

    if (Parent && Parent->getType() == EGUIET_TAB_CONTROL) {
        // The type id alone does not prove the class, so the cast is checked as well.
        if (CGUITabControl* control = dynamic_cast<CGUITabControl*>(Parent)) {
            control->addTab(this);
            // Making this page active also hides the control's other pages.
            if (isVisible())
                control->setActiveTab(this);
        }
    }
}

} // namespace gui
} // namespace viz
