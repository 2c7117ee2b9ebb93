#pragma once

#include "engine/core/vizArray.h"
#include "engine/gui/CGUIDialogFrame.h"
#include "engine/gui/IGUIColorSelectDialog.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace gui
{

class IGUIEditBox;
class IGUIImage;
class IGUIScrollBar;

/*! The colour select dialog: a colour ring picture and seven rows (alpha, red,
    green, blue, hue, saturation, lightness) of an edit box and a scroll bar
    whose value the bar writes into the box. OK answers "file selected",
    Cancel and the close button "file dialog cancelled". Holds a reference to
    its buttons, each row's controls and the ring image. */
class CGUIColorSelectDialog : public IGUIColorSelectDialog
{
public:
    CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                          s32 id);
    ~CGUIColorSelectDialog() override;

    bool OnEvent(const SEvent& event) override;
    void draw() override;

    struct SBatteryItem
    {
        IGUIEditBox* Edit;
        IGUIScrollBar* Scrollbar;
    };

    IGUIButton* getCloseButton() const { return Frame.CloseButton; }
    IGUIButton* getOKButton() const { return Frame.OKButton; }
    IGUIButton* getCancelButton() const { return Frame.CancelButton; }
    const core::array<SBatteryItem>& getRows() const { return Battery; }
    IGUIImage* getColorRing() const { return ColorRing; }

    //! Draws the ring at the size, supersampled by the factor, and gives it
    //! to the driver as the texture "#colorring".
    void buildColorRing(const core::dimension2d<s32>& dim, s32 supersample);

private:
    CGUIDialogFrame Frame;
    core::array<SBatteryItem> Battery;
    IGUIImage* ColorRing;
    video::ITexture* ColorRingTexture;
};

} // namespace gui
} // namespace viz
