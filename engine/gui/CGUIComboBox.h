#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUIComboBox.h"

namespace viz
{
namespace gui
{

class IGUIButton;
class IGUIListBox;
class IGUIStaticText;

/*! The combo box: the selected entry in one line with a button at its right
    end that opens a drop-down list box below it. Its button, text and
    drop-down are held through the child list only. */
class CGUIComboBox : public IGUIComboBox
{
public:
    CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                 const core::rect<s32>& rectangle);

    bool OnEvent(const SEvent& event) override;
    void draw() override;
    //! The selected entry's text, null without a selection.
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    u32 getItemCount() const override { return Items.size(); }
    const wchar_t* getItem(u32 idx) const override;
    u32 addItem(const wchar_t* text) override;
    //! An entry before the selected one keeps the selection on its entry.
    void removeItem(u32 idx) override;
    void clear() override;
    s32 getSelected() const override { return Selected; }
    void setSelected(s32 idx) override;
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;

    //! The open drop-down, null while closed.
    IGUIListBox* getDropDown() const { return ListBox; }
    IGUIButton* getListButton() const { return ListButton; }
    IGUIStaticText* getSelectedText() const { return SelectedText; }

private:
    void openCloseMenu();
    bool handleEvent(const SEvent& event);
    //! Keeps the selection on an entry after a key or the wheel moved it.
    void clampSelection();
    //! Tells the parent when the selection moved from old.
    void sendIfChanged(s32 old);

    IGUIButton* ListButton;
    IGUIStaticText* SelectedText;
    IGUIListBox* ListBox;
    core::array<core::stringw> Items;
    s32 Selected;
    bool HasFocus;
    const IGUIElement* LastFocus;
    EGUI_ALIGNMENT HAlign;
    EGUI_ALIGNMENT VAlign;
};

} // namespace gui
} // namespace viz
