#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A dialog that picks a file by browsing the working directory; tells its
//! parent "file selected" or "file dialog cancelled" and leaves.
class IGUIFileOpenDialog : public IGUIElement
{
public:
    IGUIFileOpenDialog(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                       const core::rect<s32>& rectangle,
                       EGUI_ELEMENT_TYPE type = EGUIET_FILE_OPEN_DIALOG)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! The full path of the file chosen last; empty when none.
    virtual const wchar_t* getFileName() const = 0;
};

} // namespace gui
} // namespace viz
