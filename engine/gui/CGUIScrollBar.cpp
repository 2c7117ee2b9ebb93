/*
 * Runs a scroll bar with a button at each end and a thumb between them. Changes of the value go
 * through placeThumb, which clamps Pos and works out the thumb's offset; getPosFromMousePos maps
 * the other way. OnEvent handles buttons, dragging, wheel and keys, but a press beside the thumb
 * just records DesiredPos, and draw then steps towards it. draw also stores SliderRect, by which
 * the next mouse event tells thumb from track. setPos alone sends no event; the input paths call
 * sendChanged themselves.
 */
#include "engine/gui/CGUIScrollBar.h"

#include "engine/Keycodes.h"
#include "engine/core/vizMath.h"
#include "engine/gui/CGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"

namespace viz
{
namespace gui
{

namespace
{

// Adding in 64 bits keeps a large step from overflowing before the result is narrowed.
s32 offsetBy(s32 value, s64 step)
{
    return core::s64_to_s32(static_cast<s64>(value) + step);
}

} // namespace

CGUIScrollBar::CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent,
                             s32 id, const core::rect<s32>& rectangle, bool noclip)
    : IGUIScrollBar(environment, parent, id, rectangle), UpButton(nullptr), DownButton(nullptr),
      SliderRect(0, 0, 0, 0), Dragging(false), Horizontal(horizontal), DraggedBySlider(false),
      TrayClick(false), Pos(0), DrawPos(0), DrawHeight(0), Max(100), SmallStep(10), LargeStep(50),
      DesiredPos(0), LastChange(0)
{
    refreshControls();
    setNoClip(noclip);
    setTabStop(true);
    setTabOrder(-1);
    placeThumb(0);
}

CGUIScrollBar::~CGUIScrollBar()
{
    if (UpButton)
        UpButton->drop();
    if (DownButton)
        DownButton->drop();
}

s32 CGUIScrollBar::thickness() const
{
    return Horizontal ? RelativeRect.getHeight() : RelativeRect.getWidth();
}

s32 CGUIScrollBar::length() const
{
    return Horizontal ? RelativeRect.getWidth() : RelativeRect.getHeight();
}

// Zero or less means there is nothing to scroll, so both buttons are disabled. The closing setPos
// fits the old value into the new range: Pos 80 with a new Max of 50 becomes 50.
void CGUIScrollBar::setMax(s32 max)
{
    Max = max > 0 ? max : 0;
    const bool enable = Max != 0;
    if (UpButton)
        UpButton->setEnabled(enable);
    if (DownButton)
        DownButton->setEnabled(enable);
    setPos(Pos);
}

// A step is kept positive because the callers choose the direction by its sign; other values fall
// back to the constructor's 10.
void CGUIScrollBar::setSmallStep(s32 step)
{
    SmallStep = step > 0 ? step : 10;
}

void CGUIScrollBar::setLargeStep(s32 step)
{
    LargeStep = step > 0 ? step : 50;
}

void CGUIScrollBar::setPos(s32 pos)
{
    placeThumb(pos);
}

// The two buttons and the thumb each take one thickness, so the thumb travels the length minus
// three thicknesses. With length 200, thickness 20 and Max 100 that is 1.4 pixels per unit, and
// Pos 50 gives DrawPos 10 + 70 = 80. draw makes of it a thumb from 90 to 110, the middle of the
// bar.
void CGUIScrollBar::placeThumb(s32 pos)
{
    if (pos < 0)
        Pos = 0;
    else if (Max <= pos)
        Pos = Max;
    else
        Pos = pos;

    const s32 t = thickness();
    const s32 l = length();
    DrawHeight = t;
    const f32 f =
        Max != 0 ? (static_cast<f32>(l) + static_cast<f32>(t) * -3.f) / static_cast<f32>(Max) : 0.f;
    DrawPos = core::f32_to_s32(static_cast<f32>(t) * 0.5f + static_cast<f32>(Pos) * f);
}

// Reverses placeThumb for the thumb's centre: on a bar of length 200, thickness 20 and Max 100, a
// point 100 pixels along gives (100 - 30) / 140 * 100 = 50. The result can lie below 0 or above
// Max, and setPos clamps it.
s32 CGUIScrollBar::getPosFromMousePos(const core::position2d<s32>& p) const
{
    const s32 t = thickness();
    const f32 track = static_cast<f32>(length()) + static_cast<f32>(t) * -3.f;
    // A track no longer than the buttons and the thumb maps everything to 0.
    if (!(track > 0.f))
        return 0;
    const s64 along = Horizontal ? static_cast<s64>(p.X) - AbsoluteRect.UpperLeftCorner.X
                                 : static_cast<s64>(p.Y) - AbsoluteRect.UpperLeftCorner.Y;
    const f32 value =
        (static_cast<f32>(along) + static_cast<f32>(t) * -1.5f) / track * static_cast<f32>(Max);
    return core::f32_to_s32(value);
}

// Buttons and thumb are derived from the bar's size, so both are worked out again once the base
// class has updated the rectangles.
void CGUIScrollBar::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    refreshControls();
    placeThumb(Pos);
}

// Creates the button on the first call and updates the same one afterwards. The reference that
// comes from new is kept by the bar until its destructor drops it.
IGUIButton* CGUIScrollBar::refreshButton(IGUIButton* button, const core::rect<s32>& r, u32 icon,
                                         EGUI_ALIGNMENT left, EGUI_ALIGNMENT right,
                                         EGUI_ALIGNMENT top, EGUI_ALIGNMENT bottom)
{
    IGUISkin* skin = Environment->getSkin();
    IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr;
    const video::SColor color =
        skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(255, 255, 255, 255);
    if (!button) {
        button = new CGUIButton(Environment, this, -1, r, NoClip);
        button->setSubElement(true);
        button->setTabStop(false);
    }
    if (bank) {
        button->setSpriteBank(bank);
        button->setSprite(EGBS_BUTTON_UP, static_cast<s32>(icon), color, false);
        button->setSprite(EGBS_BUTTON_DOWN, static_cast<s32>(icon), color, false);
    }
    button->setDesiredRect(r);
    button->setEdgeAlignments(left, right, top, bottom);
    return button;
}

// Both buttons are squares with the bar's thickness as their side: a horizontal bar of 200 by 20
// has them at 0 to 20 and 180 to 200. The alignments tie each one to its own end.
void CGUIScrollBar::refreshControls()
{
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    auto icon = [skin](EGUI_DEFAULT_ICON which) { return skin ? skin->getIcon(which) : 0u; };
    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    if (Horizontal) {
        UpButton =
            refreshButton(UpButton, core::rect<s32>(0, 0, h, h), icon(EGDI_CURSOR_LEFT),
                          EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
        DownButton =
            refreshButton(DownButton, core::rect<s32>(w - h, 0, w, h), icon(EGDI_CURSOR_RIGHT),
                          EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    } else {
        UpButton =
            refreshButton(UpButton, core::rect<s32>(0, 0, w, w), icon(EGDI_CURSOR_UP),
                          EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        DownButton =
            refreshButton(DownButton, core::rect<s32>(0, h - w, w, h), icon(EGDI_CURSOR_DOWN),
                          EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT);
    }
}

void CGUIScrollBar::sendChanged()
{
    sendGUIEvent(EGET_SCROLL_BAR_CHANGED);
}

bool CGUIScrollBar::OnEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT:
        if (event.GUIEvent.EventType == EGET_BUTTON_CLICKED) {
            if (event.GUIEvent.Caller == UpButton)
                setPos(offsetBy(Pos, -static_cast<s64>(SmallStep)));
            else if (event.GUIEvent.Caller == DownButton)
                setPos(offsetBy(Pos, SmallStep));
            // Sent even if the value was already at its limit, unlike in the key handling below.
            sendChanged();
            return true;
        }
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST && event.GUIEvent.Caller == this)
            Dragging = false;
        break;

    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        const bool inside = AbsoluteClippingRect.isPointInside(p);
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (!inside)
                break;
            Dragging = true;
            // SliderRect is the thumb as last drawn. A hit starts a thumb drag; a press on the
            // track moves nothing yet and leaves the stepping to draw.
            DraggedBySlider = SliderRect.isPointInside(p);
            TrayClick = !DraggedBySlider;
            DesiredPos = getPosFromMousePos(p);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
        case EMIE_MOUSE_MOVED: {
            if (!Dragging)
                break;
            const bool release = event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP;
            // Cleared before the last position is handled, so draw takes no further steps after
            // the release.
            if (release)
                Dragging = false;
            const s32 n = getPosFromMousePos(p);
            const s32 old = Pos;
            if (DraggedBySlider) {
                setPos(n);
            } else if (!inside) {
                // Off the bar the stepping pauses but the drag stays alive; moving back inside
                // sets TrayClick again unless the pointer is on the thumb.
                TrayClick = false;
                if (!release)
                    return true;
                DesiredPos = n;
            } else {
                // Once the thumb has come under the pointer, the track press turns into a thumb
                // drag.
                DraggedBySlider = SliderRect.isPointInside(p);
                TrayClick = !DraggedBySlider;
                if (DraggedBySlider)
                    setPos(n);
                else
                    DesiredPos = n;
            }
            if (Pos != old)
                sendChanged();
            return true;
        }
        case EMIE_MOUSE_WHEEL:
            if (!Environment->hasFocus(this))
                break;
            // A positive wheel value lowers the position: one notch with a SmallStep of 10 goes
            // from 50 to 40.
            setPos(offsetBy(getPos(), static_cast<s64>(core::f32_to_s32(event.MouseInput.Wheel)) *
                                          -static_cast<s64>(SmallStep)));
            sendChanged();
            return true;
        default:
            break;
        }
        break;
    }

    case EET_KEY_INPUT_EVENT: {
        if (!event.KeyInput.PressedDown)
            break;
        const s32 old = Pos;
        switch (event.KeyInput.Key) {
        case KEY_PRIOR:
            setPos(offsetBy(Pos, -static_cast<s64>(LargeStep)));
            break;
        case KEY_NEXT:
            setPos(offsetBy(Pos, LargeStep));
            break;
        case KEY_END:
            setPos(Max);
            break;
        case KEY_HOME:
            setPos(0);
            break;
        case KEY_LEFT:
        case KEY_UP:
            setPos(offsetBy(Pos, -static_cast<s64>(SmallStep)));
            break;
        case KEY_RIGHT:
        case KEY_DOWN:
            setPos(offsetBy(Pos, SmallStep));
            break;
        default:
            return IGUIElement::OnEvent(event);
        }
        // A handled key counts as used even at the end of the range, but listeners hear only of
        // real changes.
        if (Pos != old)
            sendChanged();
        return true;
    }

    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIScrollBar::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    // The parent may remove this bar when it hears of a repeat step.
    grab();
    const u32 now = os::Timer::getRealTime();
    // A held track press repeats here, paced by the real time clock, with more than 200 ms between
    // steps.
    if (Dragging && !DraggedBySlider && TrayClick && now > LastChange + 200) {
        LastChange = now;
        const s32 old = Pos;
        // From Pos 20 towards 95 with a LargeStep of 50 the bar goes to 70 and then straight to
        // 95, as a whole step would overshoot. Downwards from 80 to 10 it goes to 30, then 10.
        if (DesiredPos >= offsetBy(Pos, LargeStep))
            setPos(offsetBy(Pos, LargeStep));
        else if (DesiredPos > offsetBy(Pos, -static_cast<s64>(LargeStep)))
            setPos(DesiredPos);
        else
            setPos(offsetBy(Pos, -static_cast<s64>(LargeStep)));
        if (Pos != old)
            sendChanged();
    }

    // Serves first as the track and is then narrowed to the thumb. With Max 0 it stays the whole
    // bar, so a press on it counts as a thumb drag, and its positions map to 0.
    SliderRect = AbsoluteRect;
    skin->draw2DRectangle(this, skin->getColor(EGDC_SCROLLBAR), SliderRect, &AbsoluteClippingRect);
    if (Max != 0) {
        if (Horizontal) {
            SliderRect.UpperLeftCorner.X = AbsoluteRect.UpperLeftCorner.X + DrawPos +
                                           RelativeRect.getHeight() - DrawHeight / 2;
            SliderRect.LowerRightCorner.X = SliderRect.UpperLeftCorner.X + DrawHeight;
        } else {
            SliderRect.UpperLeftCorner.Y =
                AbsoluteRect.UpperLeftCorner.Y + DrawPos + RelativeRect.getWidth() - DrawHeight / 2;
            SliderRect.LowerRightCorner.Y = SliderRect.UpperLeftCorner.Y + DrawHeight;
        }
        skin->draw3DButtonPaneStandard(this, SliderRect, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
    // This may release the last reference, so no member is used after it.
    drop();
}

void CGUIScrollBar::serializeAttributes(io::IAttributes* out,
                                        io::SAttributeReadWriteOptions* options) const
{
    IGUIScrollBar::serializeAttributes(out, options);
    out->addBool("Horizontal", Horizontal);
    out->addInt("Value", Pos);
    out->addInt("Max", Max);
    out->addInt("SmallStep", SmallStep);
    out->addInt("LargeStep", LargeStep);
}

void CGUIScrollBar::deserializeAttributes(io::IAttributes* in,
                                          io::SAttributeReadWriteOptions* options)
{
    IGUIScrollBar::deserializeAttributes(in, options);
    // The orientation comes first because the thumb's geometry depends on it.
    Horizontal = in->getAttributeAsBool("Horizontal");
    // Max has to be set before Value, because setPos clamps: a Value of 150 read while Max is
    // still 100 would be cut to 100.
    setMax(in->getAttributeAsInt("Max"));
    setPos(in->getAttributeAsInt("Value"));
    setSmallStep(in->getAttributeAsInt("SmallStep"));
    setLargeStep(in->getAttributeAsInt("LargeStep"));
    refreshControls();
}

} // namespace gui
} // namespace viz
