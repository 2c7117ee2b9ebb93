/*
 * Runs a movable window with a caption and three corner buttons, of which only the close button
 * starts out visible. A left press starts a drag, mouse moves shift the window by the distance
 * since the last handled position, and a release or a loss of focus ends it. Dragging and
 * DragStart carry that state between events. A click on the close button first asks the parent,
 * and events not handled here go on to the parent.
 */
#include "engine/gui/CGUIWindow.h"

#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISpriteBank.h"

namespace viz
{
namespace gui
{

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                       const core::rect<s32>& rectangle)
    : IGUIWindow(environment, parent, id, rectangle), DragStart(0, 0), Dragging(false),
      CloseButton(nullptr), MinButton(nullptr), RestoreButton(nullptr)
{
    IGUISkin* skin = Environment->getSkin();
    const s32 b = CGUISkin::sizeOf(skin, EGDS_WINDOW_BUTTON_WIDTH);
    IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr;
    const video::SColor symbol =
        skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(255, 255, 255, 255);

    // Lefts are counted back from the right edge, with 4 pixels of margin and 2 between buttons. A
    // width of 200 and a button size of 15 give 181, 164 and 147. The 64-bit type keeps the
    // subtractions from overflowing before the result is narrowed.
    const s64 x1 = static_cast<s64>(clampedWidth(RelativeRect)) - b - 4;
    const s64 x2 = x1 - (b + 2);
    const s64 x3 = x2 - (b + 2);
    const s32 bottom = addSat(b, 3);

    struct Spec
    {
        s64 Left;
        EGUI_DEFAULT_TEXT Tip;
        EGUI_DEFAULT_ICON Icon;
        bool Visible;
    };
    const Spec specs[3] = {
        {x1, EGDT_WINDOW_CLOSE, EGDI_WINDOW_CLOSE, true},
        {x2, EGDT_WINDOW_RESTORE, EGDI_WINDOW_RESTORE, false},
        {x3, EGDT_WINDOW_MINIMIZE, EGDI_WINDOW_MINIMIZE, false},
    };
    IGUIButton* made[3];
    for (u32 i = 0; i < 3; ++i) {
        const Spec& spec = specs[i];
        const core::rect<s32> r(core::s64_to_s32(spec.Left), 3, addSat(spec.Left, b), bottom);
        IGUIButton* button =
            Environment->addButton(r, this, -1, L"", CGUISkin::textOf(skin, spec.Tip));
        if (!spec.Visible)
            button->setVisible(false);
        button->setSubElement(true);
        button->setTabStop(false);
        // Left and right edges both follow the window's right side, so the buttons keep their size
        // and stay in the corner when the window is resized.
        button->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                  EGUIA_UPPERLEFT);
        // A bank can only come from a skin, so skin needs no check of its own in this block.
        if (bank) {
            button->setSpriteBank(bank);
            button->setSprite(EGBS_BUTTON_UP, static_cast<s32>(skin->getIcon(spec.Icon)), symbol);
            button->setSprite(EGBS_BUTTON_DOWN, static_cast<s32>(skin->getIcon(spec.Icon)), symbol);
        }
        made[i] = button;
    }
    // The indexes follow the order of specs, so the two must be changed together.
    CloseButton = made[0];
    RestoreButton = made[1];
    MinButton = made[2];
    // The window holds its own references, which keep these pointers valid even if a button is
    // taken out of the element tree; the destructor drops them.
    MinButton->grab();
    RestoreButton->grab();
    CloseButton->grab();

    setTabGroup(true);
    setTabStop(true);
    setTabOrder(-1);
}

CGUIWindow::~CGUIWindow()
{
    MinButton->drop();
    RestoreButton->drop();
    CloseButton->drop();
}

bool CGUIWindow::OnEvent(const SEvent& event)
{
    if (!isEnabled())
        return toParent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT:
        switch (event.GUIEvent.EventType) {
        case EGET_ELEMENT_FOCUS_LOST:
            // Stops the drag even if the release never arrives here, so later mouse moves don't
            // pull the window along.
            Dragging = false;
            return toParent(event);
        case EGET_ELEMENT_FOCUSED:
            if (!Parent)
                return false;
            if (event.GUIEvent.Caller == this || isMyChild(event.GUIEvent.Caller))
                Parent->bringToFront(this);
            return toParent(event);
        case EGET_BUTTON_CLICKED:
            if (event.GUIEvent.Caller != CloseButton)
                return toParent(event);
            {
                // The parent may remove this window while it hears of the close.
                grab();
                // A true answer means the closing was dealt with elsewhere, and the window is not
                // removed here. With a false answer, or with no parent, it removes itself.
                if (!Parent || !sendGUIEvent(EGET_ELEMENT_CLOSED))
                    remove();
                drop();
            }
            return true;
        default:
            return toParent(event);
        }
    case EET_MOUSE_INPUT_EVENT: {
        const s32 x = event.MouseInput.X;
        const s32 y = event.MouseInput.Y;
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            DragStart = core::position2d<s32>(x, y);
            Dragging = true;
            if (Parent)
                Parent->bringToFront(this);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            Dragging = false;
            return true;
        case EMIE_MOUSE_MOVED:
            if (!Dragging)
                return toParent(event);
            if (Parent) {
                const core::rect<s32>& p = Parent->getAbsoluteRect();
                // On or beyond the parent's border the move is swallowed and DragStart stays as it
                // was. Once the pointer is back inside, the window catches up in one step and the
                // grip point is kept.
                if (x <= p.UpperLeftCorner.X || y <= p.UpperLeftCorner.Y ||
                    x >= p.LowerRightCorner.X || y >= p.LowerRightCorner.Y)
                    return true;
            }
            // From a DragStart of (50, 40), a move to (57, 38) shifts the window by (7, -2). The
            // value is widened before it is negated because the lowest s32 has no positive
            // counterpart.
            move(core::position2d<s32>(addSat(x, -static_cast<s64>(DragStart.X)),
                                       addSat(y, -static_cast<s64>(DragStart.Y))));
            DragStart = core::position2d<s32>(x, y);
            return true;
        default:
            return toParent(event);
        }
    }
    default:
        return toParent(event);
    }
}

void CGUIWindow::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
}

void CGUIWindow::draw()
{
    if (!isVisible())
        return;

    if (IGUISkin* skin = Environment->getSkin()) {
        core::rect<s32> r = skin->draw3DWindowBackground(
            this, true, skin->getColor(EGDC_ACTIVE_BORDER), AbsoluteRect, &AbsoluteClippingRect);
        if (Text.size()) {
            r.UpperLeftCorner.X = addSat(r.UpperLeftCorner.X, skin->getSize(EGDS_TEXT_DISTANCE_X));
            r.UpperLeftCorner.Y = addSat(r.UpperLeftCorner.Y, skin->getSize(EGDS_TEXT_DISTANCE_Y));
            // Ends the caption short of the close button: its width plus 5 pixels.
            r.LowerRightCorner.X =
                addSat(r.LowerRightCorner.X,
                       -(static_cast<s64>(skin->getSize(EGDS_WINDOW_BUTTON_WIDTH)) + 5));
            if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
                font->draw(Text.c_str(), r, skin->getColor(EGDC_ACTIVE_CAPTION), false, true,
                           &AbsoluteClippingRect);
        }
    }
    // Runs even without a skin, when background and caption are left out.
    IGUIElement::draw();
}

} // namespace gui
} // namespace viz
