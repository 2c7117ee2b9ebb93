/*
 * Lets the user browse the working directory and pick a file. The constructor builds the widgets,
 * takes references and lists the directory; after that OnEvent drives everything, keeping the
 * picked path in FileName and relisting when a directory is entered. Rows of the list box are
 * filled from FileList in order and share its numbering, so a selected row indexes FileList
 * directly. Entering a directory changes the working directory of the environment's file system,
 * not just of the dialog.
 */
#include "engine/gui/CGUIFileOpenDialog.h"

#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IFileList.h"
#include "engine/io/IFileSystem.h"

namespace viz
{
namespace gui
{

namespace
{

const s32 Height = 250;

} // namespace

CGUIFileOpenDialog::CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment,
                                       IGUIElement* parent, s32 id)
    : IGUIFileOpenDialog(environment, parent, id, CGUIDialogFrame::centredIn(parent, Height)),
      FileBox(nullptr), FileNameText(nullptr), FileSystem(nullptr), FileList(nullptr)
{
    Text = title;
    const s32 w = CGUIDialogFrame::Width;
    Frame.addButtons(Environment, this);

    FileBox = Environment->addListBox(core::rect<s32>(10, 55, w - 90, 230), this, -1, true);
    if (FileBox) {
        FileBox->setSubElement(true);
        FileBox->setEdgeAlignments(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                   EGUIA_LOWERRIGHT);
        // Balanced by the destructor's drop, so the pointer stays valid even if the box is removed
        // from the dialog's children.
        FileBox->grab();
    }
    FileNameText = Environment->addStaticText(nullptr, core::rect<s32>(10, 30, w - 90, 50), true,
                                              false, this, -1, false);
    if (FileNameText) {
        FileNameText->setSubElement(true);
        FileNameText->setEdgeAlignments(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                        EGUIA_UPPERLEFT);
        FileNameText->grab();
    }

    FileSystem = Environment->getFileSystem();
    if (FileSystem)
        FileSystem->grab();

    setTabGroup(true);
    // Comes last because the listing uses the list box, the text line and the file system set up
    // above.
    fillListBox();
}

CGUIFileOpenDialog::~CGUIFileOpenDialog()
{
    if (FileBox)
        FileBox->drop();
    if (FileNameText)
        FileNameText->drop();
    if (FileSystem)
        FileSystem->drop();
    if (FileList)
        FileList->drop();
}

void CGUIFileOpenDialog::fillListBox()
{
    IGUISkin* skin = Environment->getSkin();
    if (!FileSystem || !FileBox || !skin)
        return;

    // Null on the first call, from the constructor; on later ones the previous listing is released
    // before its pointer is overwritten.
    if (FileList)
        FileList->drop();
    FileBox->clear();
    FileList = FileSystem->createFileList();
    // A failed createFileList leaves the box empty, since the null test sits in the loop
    // condition.
    for (u32 i = 0; FileList && i < FileList->getFileCount(); ++i) {
        const core::stringw name(FileList->getFileName(i));
        const EGUI_DEFAULT_ICON icon = FileList->isDirectory(i) ? EGDI_DIRECTORY : EGDI_FILE;
        FileBox->addItem(name.c_str(), static_cast<s32>(skin->getIcon(icon)));
    }
    if (FileNameText) {
        const core::stringw directory(FileSystem->getWorkingDirectory());
        FileNameText->setText(directory.c_str());
    }
}

core::stringw CGUIFileOpenDialog::fullPath(s32 index) const
{
    const u32 i = static_cast<u32>(index);
    // The empty result for a directory also disarms OK, which answers only when FileName has
    // characters.
    if (FileList->isDirectory(i))
        return core::stringw();
    return core::stringw(FileList->getFullFileName(i));
}

bool CGUIFileOpenDialog::OnEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT: {
        const IGUIElement* caller = event.GUIEvent.Caller;
        switch (event.GUIEvent.EventType) {
        case EGET_ELEMENT_FOCUS_LOST:
            Frame.stopDrag();
            break;
        case EGET_BUTTON_CLICKED:
            // The null test matters because a button that was not created is null too and would
            // equal an event without a caller.
            if (caller && (caller == Frame.CloseButton || caller == Frame.CancelButton))
                return CGUIDialogFrame::answer(this, EGET_FILE_CHOOSE_DIALOG_CANCELLED);
            if (caller && caller == Frame.OKButton && FileName.size())
                return CGUIDialogFrame::answer(this, EGET_FILE_SELECTED);
            break;
        case EGET_LISTBOX_CHANGED:
            if (FileList && FileSystem && FileBox)
                FileName = fullPath(FileBox->getSelected());
            break;
        case EGET_LISTBOX_SELECTED_AGAIN: {
            if (!FileList || !FileSystem || !FileBox)
                break;
            const s32 selected = FileBox->getSelected();
            if (FileList->isDirectory(static_cast<u32>(selected))) {
                // The entry's name is read before fillListBox drops the list it comes from, and
                // FileName is emptied so that OK cannot answer a file picked in the directory just
                // left.
                FileSystem->changeWorkingDirectoryTo(
                    FileList->getFileName(static_cast<u32>(selected)));
                fillListBox();
                FileName = L"";
                break;
            }
            // A repeated selection of a file only remembers it; the dialog waits for OK.
            FileName = fullPath(selected);
            return true;
        }
        default:
            break;
        }
        break;
    }

    case EET_MOUSE_INPUT_EVENT:
        // The wheel goes to the list box wherever the pointer is and does not reach the frame's
        // mouse handling.
        if (event.MouseInput.Event == EMIE_MOUSE_WHEEL)
            return FileBox ? FileBox->OnEvent(event) : false;
        if (Frame.onMouse(this, event, false))
            return true;
        break;

    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIFileOpenDialog::draw()
{
    if (!IsVisible)
        return;
    CGUIDialogFrame::draw(this);
    IGUIElement::draw();
}

} // namespace gui
} // namespace viz
