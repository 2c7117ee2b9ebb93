#pragma once

#include "engine/core/vizString.h"
#include "engine/gui/CGUIWindow.h"

namespace viz
{
namespace gui
{

class IGUIStaticText;

/*! A window with a wrapped message above a row of answer buttons (OK,
    Cancel, Yes, No by EMESSAGE_BOX_FLAG bits); it tells its parent the answer
    and removes itself. */
class CGUIMessageBox : public CGUIWindow
{
public:
    CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text,
                   s32 flags, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle);
    ~CGUIMessageBox() override;

    bool OnEvent(const SEvent& event) override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    //! Lays out the message and the buttons the flags ask for.
    void refreshControls();
    //! Tells the parent, when there is one, and removes the box.
    bool answer(EGUI_EVENT_KIND kind);
    //! Presses the button when it exists; true when it does.
    bool pressIfThere(IGUIButton* button);

    IGUIButton* OkButton;
    IGUIButton* CancelButton;
    IGUIButton* YesButton;
    IGUIButton* NoButton;
    IGUIStaticText* StaticText;
    s32 Flags;
    core::stringw MessageText;
    bool Pressed;
};

} // namespace gui
} // namespace viz
