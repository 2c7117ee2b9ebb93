#pragma once

#include "engine/core/position2d.h"
#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

class IGUIButton;

/*! What the file and colour dialogs share: a frame 350 pixels wide with a
    title bar, a close button and OK and Cancel buttons, dragging like a
    window, and answering the parent before leaving it. Holds a reference to
    each of the three buttons. */
class CGUIDialogFrame
{
public:
    static const s32 Width = 350;

    CGUIDialogFrame();
    ~CGUIDialogFrame();
    CGUIDialogFrame(const CGUIDialogFrame&) = delete;
    CGUIDialogFrame& operator=(const CGUIDialogFrame&) = delete;

    //! The dialog's rectangle, centred in the parent's.
    static core::rect<s32> centredIn(const IGUIElement* parent, s32 height);
    //! Makes the close, OK and Cancel buttons as sub-elements of the dialog.
    void addButtons(IGUIEnvironment* environment, IGUIElement* dialog);
    void stopDrag() { Dragging = false; }
    /*! The pointer's part of a dialog's events: a press starts a drag and asks
        for the focus, a release ends it (giving the focus up when asked to),
        a move drags. False for what it leaves to the dialog's parent. */
    bool onMouse(IGUIElement* dialog, const SEvent& event, bool releaseGivesUpFocus);
    //! The window background, with the caption in the title bar.
    static void draw(IGUIElement* dialog);
    //! Tells the parent, when there is one, and leaves it; true.
    static bool answer(IGUIElement* dialog, EGUI_EVENT_KIND kind);

    IGUIButton* CloseButton;
    IGUIButton* OKButton;
    IGUIButton* CancelButton;

private:
    void startDrag(core::position2d<s32> pointer);
    //! The window's drag step: moves the dialog with the pointer while it
    //! stays strictly inside the parent. False while not dragging.
    bool dragStep(IGUIElement* dialog, core::position2d<s32> pointer);

    core::position2d<s32> DragStart;
    bool Dragging;
};

} // namespace gui
} // namespace viz
