/*
 * Gives a dialog its buttons, its dragging, its background and its way of closing, while the
 * dialog element stays with the caller and is passed in by pointer. The frame keeps the three
 * buttons and the drag state: onMouse() sets that state on a press and clears it on a release, and
 * dragStep() moves the dialog in between. answer() ends the dialog, telling the parent first and
 * removing the element afterwards.
 */
#include "engine/gui/CGUIDialogFrame.h"

#include "engine/core/vizMath.h"
#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"

namespace viz
{
namespace gui
{

namespace
{

// Adds in 64 bits, so two s32 operands cannot overflow before s64_to_s32() narrows the result.
s32 sum(s64 a, s64 b)
{
    return core::s64_to_s32(a + b);
}

} // namespace

CGUIDialogFrame::CGUIDialogFrame()
    : CloseButton(nullptr), OKButton(nullptr), CancelButton(nullptr), DragStart(0, 0),
      Dragging(false)
{}

CGUIDialogFrame::~CGUIDialogFrame()
{
    // Matches the grab() in addButtons(); a button that was not made is null and is skipped.
    IGUIButton* buttons[] = {CloseButton, OKButton, CancelButton};
    for (IGUIButton* b : buttons)
        if (b)
            b->drop();
}

core::rect<s32> CGUIDialogFrame::centredIn(const IGUIElement* parent, s32 height)
{
    // Only the parent's size counts, not its corner, so the result is in the parent's own
    // coordinates. An 800 by 600 parent and height 200 give left (800 - 350) / 2 = 225 and top
    // 200, hence 225, 200, 575, 400. Without a parent the size is 0 and left becomes -175.
    const core::rect<s32> p = parent ? parent->getAbsoluteRect() : core::rect<s32>(0, 0, 0, 0);
    const s64 pw = static_cast<s64>(p.LowerRightCorner.X) - p.UpperLeftCorner.X;
    const s64 ph = static_cast<s64>(p.LowerRightCorner.Y) - p.UpperLeftCorner.Y;
    const s32 left = core::s64_to_s32((pw - Width) / 2);
    const s32 top = core::s64_to_s32((ph - height) / 2);
    return core::rect<s32>(left, top, sum(left, Width), sum(top, height));
}

void CGUIDialogFrame::addButtons(IGUIEnvironment* environment, IGUIElement* dialog)
{
    IGUISkin* skin = environment->getSkin();
    const s32 b = CGUISkin::sizeOf(skin, EGDS_WINDOW_BUTTON_WIDTH);
    const s32 w = Width;

    // With b = 15 the rectangle is 331, 3, 346, 18, which leaves 4 pixels to the right edge of the
    // frame.
    CloseButton =
        environment->addButton(core::rect<s32>(w - b - 4, 3, w - 4, b + 3), dialog, -1, L"",
                               skin ? skin->getDefaultText(EGDT_WINDOW_CLOSE) : L"Close");
    OKButton = environment->addButton(core::rect<s32>(w - 80, 30, w - 10, 50), dialog, -1,
                                      skin ? skin->getDefaultText(EGDT_MSG_BOX_OK) : L"OK");
    CancelButton =
        environment->addButton(core::rect<s32>(w - 80, 55, w - 10, 75), dialog, -1,
                               skin ? skin->getDefaultText(EGDT_MSG_BOX_CANCEL) : L"Cancel");

    IGUIButton* buttons[] = {CloseButton, OKButton, CancelButton};
    for (IGUIButton* button : buttons) {
        if (!button)
            continue;
        button->setSubElement(true);
        button->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                  EGUIA_UPPERLEFT);
        // This reference keeps the stored pointer valid even after the dialog lets go of its
        // children; the destructor gives it back.
        button->grab();
    }
    if (CloseButton) {
        CloseButton->setTabStop(false);
        if (skin && skin->getSpriteBank()) {
            CloseButton->setSpriteBank(skin->getSpriteBank());
            const s32 icon = static_cast<s32>(skin->getIcon(EGDI_WINDOW_CLOSE));
            const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
            CloseButton->setSprite(EGBS_BUTTON_UP, icon, color, false);
            CloseButton->setSprite(EGBS_BUTTON_DOWN, icon, color, false);
        }
    }
}

void CGUIDialogFrame::startDrag(core::position2d<s32> pointer)
{
    DragStart = pointer;
    Dragging = true;
}

bool CGUIDialogFrame::dragStep(IGUIElement* dialog, core::position2d<s32> pointer)
{
    if (!Dragging)
        return false;
    if (const IGUIElement* parent = dialog->getParent()) {
        const core::rect<s32> p = parent->getAbsoluteRect();
        // The move is taken but not followed. DragStart stays as it was, so once the pointer is
        // back inside, the next step covers the whole distance at once.
        if (pointer.X <= p.UpperLeftCorner.X || pointer.Y <= p.UpperLeftCorner.Y ||
            pointer.X >= p.LowerRightCorner.X || pointer.Y >= p.LowerRightCorner.Y)
            return true;
    }
    // The offset is the pointer's way since the last step: from 100, 50 to 110, 45 the dialog
    // moves by 10, -5.
    dialog->move(core::position2d<s32>(sum(pointer.X, -static_cast<s64>(DragStart.X)),
                                       sum(pointer.Y, -static_cast<s64>(DragStart.Y))));
    // Each step measures from here, so without this update earlier offsets would be added again.
    DragStart = pointer;
    return true;
}

bool CGUIDialogFrame::onMouse(IGUIElement* dialog, const SEvent& event, bool releaseGivesUpFocus)
{
    const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        startDrag(p);
        dialog->getEnvironment()->setFocus(dialog);
        return true;
    case EMIE_LMOUSE_LEFT_UP:
        stopDrag();
        if (releaseGivesUpFocus)
            dialog->getEnvironment()->removeFocus(dialog);
        return true;
    case EMIE_MOUSE_MOVED:
        // False while no drag is running, so plain pointer moves go on to the dialog's parent.
        return dragStep(dialog, p);
    default:
        return false;
    }
}

void CGUIDialogFrame::draw(IGUIElement* dialog)
{
    IGUISkin* skin = dialog->getEnvironment()->getSkin();
    if (!skin)
        return;
    const core::rect<s32> clip = dialog->getAbsoluteClipRect();
    core::rect<s32> r = skin->draw3DWindowBackground(
        dialog, true, skin->getColor(EGDC_ACTIVE_BORDER), dialog->getAbsoluteRect(), &clip);
    const wchar_t* caption = dialog->getText();
    if (!caption || !*caption)
        return;
    r.UpperLeftCorner.X = sum(r.UpperLeftCorner.X, 2);
    // Ends the caption left of the close button, which starts the button width plus 4 pixels
    // before the frame's right edge.
    r.LowerRightCorner.X =
        sum(r.LowerRightCorner.X, -(static_cast<s64>(skin->getSize(EGDS_WINDOW_BUTTON_WIDTH)) + 5));
    if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
        font->draw(caption, r, skin->getColor(EGDC_ACTIVE_CAPTION), false, true, &clip);
}

bool CGUIDialogFrame::answer(IGUIElement* dialog, EGUI_EVENT_KIND kind)
{
    // The parent may remove the dialog when it hears the answer.
    dialog->grab();
    // The parent hears the answer while the dialog is still in place, so it can read the dialog's
    // state through Caller.
    if (IGUIElement* parent = dialog->getParent()) {
        SEvent e;
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = dialog;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = kind;
        parent->OnEvent(e);
    }
    dialog->remove();
    // This may be the last reference, so a caller must not touch the dialog after answer() unless
    // it holds one itself.
    dialog->drop();
    return true;
}

} // namespace gui
} // namespace viz
