#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUIListBox.h"

namespace viz
{
namespace gui
{

class IGUIFont;
class IGUIScrollBar;

/*! The list box: rows of text with optional icons and colours in a sunken
    pane, one selected, scrolled by a vertical bar of its own when they do not
    fit. Selection by pointer, keys and typed prefixes; user changes are told
    to the parent. Holds a reference to its font, sprite bank and scroll bar. */
class CGUIListBox : public IGUIListBox
{
public:
    CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, bool clip = true, bool drawBack = false,
                bool moveOverSelect = false);
    ~CGUIListBox() override;

    bool OnEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    u32 getItemCount() const override { return Items.size(); }
    const wchar_t* getListItem(u32 id) const override;
    u32 addItem(const wchar_t* text) override { return addItem(text, -1); }
    u32 addItem(const wchar_t* text, s32 icon) override;
    void removeItem(u32 index) override;
    s32 getIcon(u32 index) const override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    void clear() override;
    s32 getSelected() const override { return Selected; }
    void setSelected(s32 index) override;
    void setAutoScrollEnabled(bool scroll) override { AutoScroll = scroll; }
    bool isAutoScrollEnabled() const override { return AutoScroll; }
    void setItemOverrideColor(u32 index, video::SColor color) override;
    void setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType,
                              video::SColor color) override;
    void clearItemOverrideColor(u32 index) override;
    void clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) override;
    bool hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const override;
    video::SColor getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const override;
    video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR colorType) const override;
    void setItem(u32 index, const wchar_t* text, s32 icon) override;
    s32 insertItem(u32 index, const wchar_t* text, s32 icon) override;
    void swapItems(u32 index1, u32 index2) override;

    //! The attribute keys of a colour kind; false for a kind out of range.
    static bool getSerializationLabels(EGUI_LISTBOX_COLOR colorType, core::stringc& useColorLabel,
                                       core::stringc& colorLabel);

    IGUIScrollBar* getScrollBar() const { return ScrollBar; }
    s32 getItemHeight() const { return ItemHeight; }

private:
    struct SListItem
    {
        struct SOverride
        {
            bool Use = false;
            video::SColor Color;
        };

        core::stringw Text;
        s32 Icon = -1;
        SOverride OverrideColors[EGUI_LBC_COUNT];
    };

    void recalculateItemHeight();
    void recalculateItemWidth(s32 icon);
    //! Scrolls the selected row, or the end without one, into view.
    void recalculateScrollPos();
    //! Selects the row at y and tells the parent unless only hovering.
    void selectNew(s32 ypos, bool onlyHover);
    //! Moves to the next row starting with the typed characters.
    void searchPrefix(wchar_t c);
    bool inRange(u32 index, EGUI_LISTBOX_COLOR colorType) const;
    //! The override colour when used, else the skin's.
    video::SColor itemColor(const SListItem& item, EGUI_LISTBOX_COLOR colorType) const;

    core::array<SListItem> Items;
    s32 Selected;
    s32 ItemHeight;
    s32 TotalItemHeight;
    s32 ItemsIconWidth;
    IGUIFont* Font;
    IGUISpriteBank* IconBank;
    IGUIScrollBar* ScrollBar;
    u32 SelectTime;
    bool Selecting;
    bool DrawBack;
    bool MoveOverSelect;
    bool AutoScroll;
    core::stringw KeyBuffer;
    u32 LastKeyTime;
};

} // namespace gui
} // namespace viz
