#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

class IGUISpriteBank;

//! The colours a row of a list box may override.
enum EGUI_LISTBOX_COLOR : s32
{
    //! Text of a row that is not selected.
    EGUI_LBC_TEXT = 0,
    //! Text of the selected row.
    EGUI_LBC_TEXT_HIGHLIGHT,
    //! Icon of a row that is not selected.
    EGUI_LBC_ICON,
    //! Icon of the selected row.
    EGUI_LBC_ICON_HIGHLIGHT,
    EGUI_LBC_COUNT
};

//! A scrollable list of rows with icons and colours, one of them selected.
class IGUIListBox : public IGUIElement
{
public:
    IGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_LIST_BOX)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    virtual u32 getItemCount() const = 0;
    //! Null for an index not below the count.
    virtual const wchar_t* getListItem(u32 id) const = 0;
    virtual u32 addItem(const wchar_t* text) = 0;
    //! icon: a sprite of the list's bank; negative for none.
    virtual u32 addItem(const wchar_t* text, s32 icon) = 0;
    virtual void removeItem(u32 index) = 0;
    //! -1 for an index not below the count.
    virtual s32 getIcon(u32 index) const = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    virtual void clear() = 0;
    //! -1 for none.
    virtual s32 getSelected() const = 0;
    //! An index outside the rows selects none; tells no one.
    virtual void setSelected(s32 index) = 0;
    virtual void setAutoScrollEnabled(bool scroll) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    //! The colour of all four kinds.
    virtual void setItemOverrideColor(u32 index, video::SColor color) = 0;
    virtual void setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType,
                                      video::SColor color) = 0;
    virtual void clearItemOverrideColor(u32 index) = 0;
    virtual void clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) = 0;
    virtual bool hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const = 0;
    //! 0 for an index or kind out of range.
    virtual video::SColor getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const = 0;
    //! The skin's colour for the kind; 0 without a skin or for a kind out of range.
    virtual video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR colorType) const = 0;
    virtual void setItem(u32 index, const wchar_t* text, s32 icon) = 0;
    //! Past the count appends; answers the new row's index.
    virtual s32 insertItem(u32 index, const wchar_t* text, s32 icon) = 0;
    virtual void swapItems(u32 index1, u32 index2) = 0;
};

} // namespace gui
} // namespace viz
