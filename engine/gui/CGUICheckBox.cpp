/*
 * Flips a checked flag when a press is followed by its release on the box, and draws a sunken
 * square, a mark and the text from the skin. Pressed covers the time between press and release,
 * and Escape or a loss of focus clears it without a change. Input reaches Checked only through
 * toggle, which sends EGET_CHECKBOX_CHANGED; setChecked and loading attributes change it silently.
 */
#include "engine/gui/CGUICheckBox.h"

#include "engine/Keycodes.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"

namespace viz
{
namespace gui
{

CGUICheckBox::CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                           const core::rect<s32>& rectangle)
    : IGUICheckBox(environment, parent, id, rectangle), Pressed(false), Checked(checked),
      CheckTime(0)
{
    setTabStop(true);
    setTabOrder(-1);
}

void CGUICheckBox::toggle()
{
    if (!Parent)
        return;
    // Flipped before the event is sent, so a handler that calls isChecked gets the new value.
    Checked = !Checked;
    sendGUIEvent(EGET_CHECKBOX_CHANGED);
}

bool CGUICheckBox::OnEvent(const SEvent& event)
{
    if (!isEnabled())
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_MOUSE_INPUT_EVENT:
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            Pressed = true;
            CheckTime = os::Timer::getTime();
            Environment->setFocus(this);
            return true;
        }
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            // Saved before removeFocus, because the loss of focus can come back as
            // EGET_ELEMENT_FOCUS_LOST, whose case below clears Pressed. Reading the flag
            // afterwards could miss the click.
            const bool wasPressed = Pressed;
            Environment->removeFocus(this);
            Pressed = false;
            if (wasPressed && AbsoluteClippingRect.isPointInside(
                                  core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
                toggle();
            return true;
        }
        break;
    case EET_KEY_INPUT_EVENT: {
        const s32 key = event.KeyInput.Key;
        const bool pressKey = key == KEY_SPACE || key == KEY_RETURN;
        if (event.KeyInput.PressedDown && pressKey) {
            Pressed = true;
            return true;
        }
        // The remaining keys matter only while the box is held, so the release of a key that was
        // pressed elsewhere does not toggle it.
        if (!Pressed)
            break;
        if (event.KeyInput.PressedDown && key == KEY_ESCAPE) {
            Pressed = false;
            return true;
        }
        if (!event.KeyInput.PressedDown && pressKey) {
            Pressed = false;
            toggle();
            return true;
        }
        break;
    }
    case EET_GUI_EVENT:
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST && event.GUIEvent.Caller == this)
            Pressed = false;
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUICheckBox::draw()
{
    if (!isVisible())
        return;

    if (IGUISkin* skin = Environment->getSkin()) {
        const s32 w = skin->getSize(EGDS_CHECK_BOX_WIDTH);
        // Centres the square vertically: a height of 30 and a width of 13 give an offset of 8, so
        // with the element's top at 100 the box runs from 108 to 121. The 64-bit arithmetic keeps
        // extreme positions from wrapping.
        const s64 top = AbsoluteRect.UpperLeftCorner.Y +
                        (static_cast<s64>(clampedHeight(AbsoluteRect)) - w) / 2;
        const core::rect<s32> box(AbsoluteRect.UpperLeftCorner.X, core::s64_to_s32(top),
                                  addSat(AbsoluteRect.UpperLeftCorner.X, w), addSat(top, w));
        // The lighter-up look is kept for an enabled box at rest; while held or disabled it takes
        // the face colour.
        skin->draw3DSunkenPane(
            this, skin->getColor(isEnabled() && !Pressed ? EGDC_ACTIVE_CAPTION : EGDC_3D_FACE),
            false, true, box, &AbsoluteClippingRect);

        if (Checked)
            skin->drawIcon(this, EGDI_CHECK_BOX_CHECKED, centreOf(box), CheckTime,
                           os::Timer::getTime(), false, &AbsoluteClippingRect);

        IGUIFont* font = skin->getFont();
        if (Text.size() && font) {
            core::rect<s32> r = AbsoluteRect;
            // The text starts 5 pixels right of the square: from x 10 with a 13 pixel box, at 28.
            r.UpperLeftCorner.X = addSat(r.UpperLeftCorner.X, static_cast<s64>(w) + 5);
            font->draw(Text.c_str(), r, skin->getColor(EGDC_BUTTON_TEXT), false, true,
                       &AbsoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

void CGUICheckBox::serializeAttributes(io::IAttributes* out,
                                       io::SAttributeReadWriteOptions* options) const
{
    IGUICheckBox::serializeAttributes(out, options);
    out->addBool("Checked", Checked);
}

void CGUICheckBox::deserializeAttributes(io::IAttributes* in,
                                         io::SAttributeReadWriteOptions* options)
{
    // Assigned directly and not through toggle, so loading sends no change event.
    Checked = in->getAttributeAsBool("Checked");
    IGUICheckBox::deserializeAttributes(in, options);
}

} // namespace gui
} // namespace viz
