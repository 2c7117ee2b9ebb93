/*
 * Builds a message window, fits its height to the text and turns a click or a key into an answer
 * event. refreshControls does the whole layout and can run again: it creates missing controls,
 * moves existing ones and takes out buttons whose flag is gone. OnEvent picks the kind of answer,
 * and answer sends it and ends the box. The box keeps its own references to the text and the
 * buttons, so those pointers stay valid until it drops them.
 */
#include "engine/gui/CGUIMessageBox.h"

#include <initializer_list>

#include "engine/Keycodes.h"
#include "engine/core/vizMath.h"
#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IAttributes.h"

namespace viz
{
namespace gui
{

namespace
{

core::rect<s32> rectOf(s64 left, s64 top, s64 right, s64 bottom)
{
    return core::rect<s32>(core::s64_to_s32(left), core::s64_to_s32(top), core::s64_to_s32(right),
                           core::s64_to_s32(bottom));
}

} // namespace

CGUIMessageBox::CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption,
                               const wchar_t* text, s32 flags, IGUIElement* parent, s32 id,
                               const core::rect<s32>& rectangle)
    : CGUIWindow(environment, parent, id, rectangle), OkButton(nullptr), CancelButton(nullptr),
      YesButton(nullptr), NoButton(nullptr), StaticText(nullptr), Flags(flags), MessageText(text),
      Pressed(false)
{
    Type = EGUIET_MESSAGE_BOX;
    Environment->setFocus(nullptr);
    getMaximizeButton()->remove();
    getMinimizeButton()->remove();
    if (caption)
        setText(caption);
    // The focus is taken before refreshControls runs, because that method hands it on to the first
    // button only if the box has it.
    Environment->setFocus(this);
    refreshControls();
}

// Balances the grabs made in refreshControls; buttons that are not there are null.
CGUIMessageBox::~CGUIMessageBox()
{
    IReferenceCounted* held[] = {StaticText, OkButton, CancelButton, YesButton, NoButton};
    for (IReferenceCounted* h : held)
        if (h)
            h->drop();
}

// With a button height of 30, a window button width of 15 and a text 40 high, th is 17, the text
// starts at 32, and the buttons reach from 87 to 117. The box is 17 + 75 + 40 = 132 high, which
// leaves half a button height below them.
void CGUIMessageBox::refreshControls()
{
    // Without a skin the classic skins' sizes and texts stand in.
    IGUISkin* skin = Environment->getSkin();
    const s64 bh = CGUISkin::sizeOf(skin, EGDS_BUTTON_HEIGHT);
    const s64 bw = CGUISkin::sizeOf(skin, EGDS_BUTTON_WIDTH);
    const s64 bd = CGUISkin::sizeOf(skin, EGDS_WINDOW_BUTTON_WIDTH);
    const s64 th = bd + 2;

    const s64 areaLeft = bw / 2;
    const s64 areaTop = bh / 2 + th;
    const core::rect<s32> area =
        rectOf(areaLeft, areaTop, areaLeft + clampedWidth(AbsoluteClippingRect) - bw,
               areaTop + clampedHeight(AbsoluteClippingRect) - 3 * bh);

    if (!StaticText) {
        StaticText =
            Environment->addStaticText(MessageText.c_str(), area, false, false, this, -1, false);
        StaticText->setWordWrap(true);
        StaticText->setSubElement(true);
        StaticText->grab();
    } else {
        StaticText->setDesiredRect(area);
        StaticText->setText(MessageText.c_str());
    }

    // The wrapped height depends on the width and the text, so it can be read only after both have
    // been set above.
    const s64 t = StaticText->getTextHeight();
    core::rect<s32> textRect = StaticText->getRelativeRect();
    textRect.LowerRightCorner.Y = addSat(textRect.UpperLeftCorner.Y, t);
    StaticText->setDesiredRect(textRect);

    const s64 height = th + core::f32_to_s32(2.5f * static_cast<f32>(bh)) + t;
    core::rect<s32> boxRect = RelativeRect;
    s64 top = boxRect.UpperLeftCorner.Y;
    // With a parent the box is centred vertically, so a height of 132 in 600 puts it at 234;
    // without one it keeps its top edge.
    if (Parent)
        top = (clampedHeight(Parent->getAbsoluteRect()) - height) / 2;
    boxRect.UpperLeftCorner.Y = core::s64_to_s32(top);
    boxRect.LowerRightCorner.Y = addSat(top, height);
    setDesiredRect(boxRect);

    s64 count = 0;
    for (s32 bit : {EMBF_OK, EMBF_CANCEL, EMBF_YES, EMBF_NO})
        if (Flags & bit)
            ++count;
    const s64 buttonTop = areaTop + t + bh / 2;
    // The row is centred as a whole, which needs the button count first. Two buttons 80 wide with
    // gaps of 15 in a width of 400 start at (400 - 190) / 2 = 105 and at 200; the gap after the
    // last one counts too.
    s64 left = (clampedWidth(AbsoluteClippingRect) - (bw + bd) * count) / 2;

    struct Slot
    {
        // A reference to the member pointer, so that creating or removing a button through its
        // slot updates the member itself.
        IGUIButton*& Button;
        s32 Bit;
        EGUI_DEFAULT_TEXT Caption;
    };
    // This order is the buttons' order from left to right, and the first one present is the one
    // offered the focus.
    Slot slots[] = {{OkButton, EMBF_OK, EGDT_MSG_BOX_OK},
                    {CancelButton, EMBF_CANCEL, EGDT_MSG_BOX_CANCEL},
                    {YesButton, EMBF_YES, EGDT_MSG_BOX_YES},
                    {NoButton, EMBF_NO, EGDT_MSG_BOX_NO}};
    IGUIButton* focusMe = nullptr;
    for (Slot& slot : slots) {
        if (Flags & slot.Bit) {
            const core::rect<s32> r = rectOf(left, buttonTop, left + bw, buttonTop + bh);
            if (!slot.Button) {
                slot.Button = Environment->addButton(r, this, -1);
                slot.Button->setSubElement(true);
                slot.Button->grab();
            } else {
                slot.Button->setDesiredRect(r);
            }
            slot.Button->setText(CGUISkin::textOf(skin, slot.Caption));
            left += bw + bd;
            if (!focusMe)
                focusMe = slot.Button;
        } else if (slot.Button) {
            // Taking the button out of the box and giving back the box's own reference are
            // separate steps; the null then tells OnEvent and the destructor that it is gone.
            slot.Button->remove();
            slot.Button->drop();
            slot.Button = nullptr;
        }
    }

    if (Environment->hasFocus(this) && focusMe)
        Environment->setFocus(focusMe);
}

// Callers return its result at once, because the final drop may delete the box.
bool CGUIMessageBox::answer(EGUI_EVENT_KIND kind)
{
    // The parent may remove and release this box while it hears the answer.
    grab();
    // Sent before remove, while the box is still attached to its parent.
    sendGUIEvent(kind);
    remove();
    drop();
    return true;
}

// Only shows the press and notes it in Pressed; the answer itself follows in OnEvent when the key
// is released.
bool CGUIMessageBox::pressIfThere(IGUIButton* button)
{
    if (!button)
        return false;
    button->setPressed(true);
    Pressed = true;
    return true;
}

bool CGUIMessageBox::OnEvent(const SEvent& event)
{
    if (!isEnabled())
        return CGUIWindow::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT:
        if (event.GUIEvent.EventType == EGET_BUTTON_CLICKED) {
            IGUIElement* caller = event.GUIEvent.Caller;
            // The null test keeps an event without a caller from matching a button that does not
            // exist.
            if (caller && caller == OkButton)
                return answer(EGET_MESSAGEBOX_OK);
            if (caller && (caller == CancelButton || caller == getCloseButton()))
                return answer(EGET_MESSAGEBOX_CANCEL);
            if (caller && caller == YesButton)
                return answer(EGET_MESSAGEBOX_YES);
            if (caller && caller == NoButton)
                return answer(EGET_MESSAGEBOX_NO);
        }
        break;
    case EET_KEY_INPUT_EVENT: {
        const s32 key = event.KeyInput.Key;
        if (event.KeyInput.PressedDown) {
            if (key == KEY_RETURN) {
                pressIfThere(OkButton);
            } else if (key == KEY_ESCAPE) {
                // Escape during a pending press takes it back: with Pressed cleared, a release
                // answers nothing until a new press is made.
                if (Pressed) {
                    for (IGUIButton* b : {OkButton, YesButton, NoButton})
                        if (b)
                            b->setPressed(false);
                    Pressed = false;
                } else if (!pressIfThere(CancelButton) && getCloseButton()->isVisible()) {
                    pressIfThere(getCloseButton());
                }
            } else if (key == KEY_KEY_N) {
                pressIfThere(NoButton);
            } else if (key == KEY_KEY_Y) {
                pressIfThere(YesButton);
            }
            break;
        }
        // An answer needs a press that this box has seen, so a lone release, such as that of a key
        // pressed elsewhere, does nothing.
        if (!Pressed)
            break;
        if (key == KEY_RETURN && OkButton)
            return answer(EGET_MESSAGEBOX_OK);
        if (key == KEY_ESCAPE && (CancelButton || getCloseButton()))
            return answer(EGET_MESSAGEBOX_CANCEL);
        if (key == KEY_KEY_Y && YesButton)
            return answer(EGET_MESSAGEBOX_YES);
        if (key == KEY_KEY_N && NoButton)
            return answer(EGET_MESSAGEBOX_NO);
        break;
    }
    default:
        break;
    }
    return CGUIWindow::OnEvent(event);
}

void CGUIMessageBox::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addBool("OkayButton", (Flags & EMBF_OK) != 0);
    out->addBool("CancelButton", (Flags & EMBF_CANCEL) != 0);
    out->addBool("YesButton", (Flags & EMBF_YES) != 0);
    out->addBool("NoButton", (Flags & EMBF_NO) != 0);
    out->addString("MessageText", MessageText.c_str());
}

void CGUIMessageBox::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    Flags = 0;
    if (in->getAttributeAsBool("OkayButton"))
        Flags |= EMBF_OK;
    if (in->getAttributeAsBool("CancelButton"))
        Flags |= EMBF_CANCEL;
    if (in->getAttributeAsBool("YesButton"))
        Flags |= EMBF_YES;
    if (in->getAttributeAsBool("NoButton"))
        Flags |= EMBF_NO;
    MessageText = in->getAttributeAsStringW("MessageText");
    IGUIElement::deserializeAttributes(in, options);
    // Runs last, since the layout depends on the flags, the text and the base attributes read
    // above.
    refreshControls();
}

} // namespace gui
} // namespace viz
