/*
 * Covers an area with an element that draws nothing of its own except a short highlight around its
 * children. OnEvent calls flash when the focus is leaving for an outside element or a left press
 * arrives, and draw reads FlashTime and Flashed to decide whether the highlight shows. The life of
 * the screen is tied to its child list, which addChild and removeChild watch.
 */
#include "engine/gui/CGUIModalScreen.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/os.h"

namespace viz
{
namespace gui
{

namespace
{

// How long, and in which phases, the children flash after a trigger.
const u32 FlashDuration = 300;
const u32 FlashPhase = 70;

core::rect<s32> coverOf(const IGUIElement* parent)
{
    if (!parent)
        return core::rect<s32>(0, 0, 0, 0);
    const core::rect<s32> r = parent->getAbsoluteRect();
    return core::rect<s32>(0, 0, r.getWidth(), r.getHeight());
}

} // namespace

CGUIModalScreen::CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, s32 id)
    : IGUIElement(EGUIET_MODAL_SCREEN, environment, parent, id, coverOf(parent)), FlashTime(0),
      Flashed(false)
{
    // The arguments stand for left, right, top and bottom. Tying the right and bottom edges to the
    // parent's lower right corner lets the cover follow when the parent is resized.
    setEdgeAlignments(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    setTabGroup(true);
}

bool CGUIModalScreen::isInside(const IGUIElement* element) const
{
    return element == this || isMyChild(element);
}

void CGUIModalScreen::flash()
{
    FlashTime = os::Timer::getTime();
    Flashed = true;
}

bool CGUIModalScreen::OnEvent(const SEvent& event)
{
    switch (event.EventType) {
    case EET_GUI_EVENT:
        switch (event.GUIEvent.EventType) {
        case EGET_ELEMENT_FOCUSED:
            if (!isInside(event.GUIEvent.Caller))
                Environment->setFocus(this);
            return false;
        case EGET_ELEMENT_CLOSED:
            return IGUIElement::OnEvent(event);
        case EGET_ELEMENT_FOCUS_LOST:
            // Element is the one about to gain the focus, so a move between the screen's own
            // children passes without a flash.
            if (isInside(event.GUIEvent.Element))
                return IGUIElement::OnEvent(event);
            flash();
            return true;
        default:
            // The base class still sees the event, but its result is replaced by true, so the
            // event counts as handled here.
            IGUIElement::OnEvent(event);
            return true;
        }
    case EET_MOUSE_INPUT_EVENT:
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
            flash();
        IGUIElement::OnEvent(event);
        return true;
    default:
        IGUIElement::OnEvent(event);
        return true;
    }
}

void CGUIModalScreen::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
}

void CGUIModalScreen::addChild(IGUIElement* child)
{
    // Attached first, so that isInside already holds for the child when it gets the focus.
    IGUIElement::addChild(child);
    Environment->setFocus(child);
}

void CGUIModalScreen::removeChild(IGUIElement* child)
{
    // Leaving the parent may release the last reference to this screen.
    grab();
    IGUIElement::removeChild(child);
    if (Children.empty())
        remove();
    drop();
}

void CGUIModalScreen::draw()
{
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    const u32 now = os::Timer::getTime();
    // The unsigned subtraction stays right when the clock wraps. Phases follow the clock, not the
    // trigger: at 1000 ms, 1000 / 70 is 14, even, and nothing shows; at 1050 it is 15 and the
    // highlight appears.
    if (Flashed && now - FlashTime < FlashDuration && (now / FlashPhase) % 2 == 1) {
        for (u32 i = 0; i < Children.size(); ++i) {
            if (!Children[i]->isVisible())
                continue;
            // One pixel larger than the child and painted before it, so an opaque child leaves
            // just a rim visible.
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT),
                                  grown(Children[i]->getAbsoluteRect(), 1), &AbsoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

void CGUIModalScreen::serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) const
{}

void CGUIModalScreen::deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*)
{}

} // namespace gui
} // namespace viz
