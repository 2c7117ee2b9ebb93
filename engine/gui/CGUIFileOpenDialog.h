#pragma once

#include "engine/core/vizString.h"
#include "engine/gui/CGUIDialogFrame.h"
#include "engine/gui/IGUIFileOpenDialog.h"

namespace viz
{
namespace io
{
class IFileList;
class IFileSystem;
} // namespace io

namespace gui
{

class IGUIListBox;

/*! The file open dialog: the working directory in a text line, its entries
    in a list box; a selection remembers a file, a repeated selection enters a
    directory; OK answers the remembered file, Cancel and the close button the
    cancellation. Holds a reference to its children, the file system and the
    file list. */
class CGUIFileOpenDialog : public IGUIFileOpenDialog
{
public:
    CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                       s32 id);
    ~CGUIFileOpenDialog() override;

    bool OnEvent(const SEvent& event) override;
    void draw() override;

    const wchar_t* getFileName() const override { return FileName.c_str(); }

    IGUIButton* getCloseButton() const { return Frame.CloseButton; }
    IGUIButton* getOKButton() const { return Frame.OKButton; }
    IGUIButton* getCancelButton() const { return Frame.CancelButton; }
    IGUIListBox* getFileBox() const { return FileBox; }
    IGUIElement* getFileNameText() const { return FileNameText; }

private:
    //! Lists the working directory in the file box.
    void fillListBox();
    //! The full path of entry index, empty for a directory or none.
    core::stringw fullPath(s32 index) const;

    CGUIDialogFrame Frame;
    core::stringw FileName;
    IGUIListBox* FileBox;
    IGUIElement* FileNameText;
    io::IFileSystem* FileSystem;
    io::IFileList* FileList;
};

} // namespace gui
} // namespace viz
