#pragma once

#include "engine/gui/IGUIElement.h"

namespace viz
{
namespace gui
{

//! A pop-up menu, and the base of the menu bar.
class IGUIContextMenu : public IGUIElement
{
public:
    IGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                    const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_CONTEXT_MENU)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    virtual u32 getItemCount() const = 0;
    //! Appends an item and answers its index; a null text makes a separator.
    virtual u32 addItem(const wchar_t* text, s32 commandId = -1, bool enabled = true,
                        bool hasSubMenu = false, bool checked = false) = 0;
    virtual void addSeparator() = 0;
    //! Indices past the count give none, false, -1 and null, and set nothing.
    virtual const wchar_t* getItemText(u32 idx) const = 0;
    virtual void setItemText(u32 idx, const wchar_t* text) = 0;
    virtual bool isItemEnabled(u32 idx) const = 0;
    virtual void setItemEnabled(u32 idx, bool enabled) = 0;
    virtual void setItemChecked(u32 idx, bool enabled) = 0;
    virtual bool isItemChecked(u32 idx) const = 0;
    virtual void removeItem(u32 idx) = 0;
    virtual void removeAllItems() = 0;
    //! The highlighted item, -1 for none.
    virtual s32 getSelectedItem() const = 0;
    virtual s32 getItemCommandId(u32 idx) const = 0;
    virtual void setItemCommandId(u32 idx, s32 id) = 0;
    virtual IGUIContextMenu* getSubMenu(u32 idx) const = 0;
};

} // namespace gui
} // namespace viz
