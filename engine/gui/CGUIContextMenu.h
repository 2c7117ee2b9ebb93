#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUIContextMenu.h"

namespace viz
{
namespace gui
{

class IGUIFont;
class IGUISkin;

/*! A pop-up list of items, separators and sub-menus opening to the right.
    The item under the pointer is highlighted; releasing the button on an
    enabled plain item tells the parent and closes the menu. */
class CGUIContextMenu : public IGUIContextMenu
{
public:
    CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                    const core::rect<s32>& rectangle, bool getFocus = true, bool allowFocus = true);
    ~CGUIContextMenu() override;

    bool OnEvent(const SEvent& event) override;
    void draw() override;
    //! Also clears the highlight and hides the sub-menus.
    void setVisible(bool visible) override;

    u32 getItemCount() const override { return Items.size(); }
    u32 addItem(const wchar_t* text, s32 commandId = -1, bool enabled = true,
                bool hasSubMenu = false, bool checked = false) override;
    void addSeparator() override;
    const wchar_t* getItemText(u32 idx) const override;
    void setItemText(u32 idx, const wchar_t* text) override;
    bool isItemEnabled(u32 idx) const override;
    void setItemEnabled(u32 idx, bool enabled) override;
    void setItemChecked(u32 idx, bool enabled) override;
    bool isItemChecked(u32 idx) const override;
    void removeItem(u32 idx) override;
    void removeAllItems() override;
    s32 getSelectedItem() const override { return HighLighted; }
    s32 getItemCommandId(u32 idx) const override;
    void setItemCommandId(u32 idx, s32 id) override;
    IGUIContextMenu* getSubMenu(u32 idx) const override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /*! Makes the menu the item's sub-menu (hidden, never focused). This menu
        itself, or one it lies below, is refused: the menus would open each
        other without end. */
    virtual void setSubMenu(u32 index, CGUIContextMenu* menu);
    //! Sizes the items and the menu to the skin's menu font.
    virtual void recalculateSize();
    //! Highlights the item at the point, opening its sub-menu when allowed.
    virtual bool highlight(const core::position2d<s32>& p, bool canOpenSubMenu);
    //! 0 outside, 1 an item was activated, 2 inside but nothing to activate.
    virtual u32 sendClick(const core::position2d<s32>& p);

    //! The receiver of the selection while the menu has no parent.
    void setEventParent(IGUIElement* parent);
    void closeAllSubMenus();
    bool hasOpenSubMenu() const;

protected:
    struct SItem
    {
        core::stringw Text;
        bool IsSeparator;
        bool Enabled;
        bool Checked;
        core::dimension2d<s32> Dim;
        s32 PosY;
        CGUIContextMenu* SubMenu;
        s32 CommandId;
    };

    //! The item's highlight area within the absolute rectangle.
    virtual core::rect<s32> getHRect(const SItem& i, const core::rect<s32>& absolute) const;
    //! The item's text area within the absolute rectangle.
    virtual core::rect<s32> getRect(const SItem& i, const core::rect<s32>& absolute) const;
    //! Sends the click at p and gives up the focus when it hit nothing or
    //! activated an item. The caller holds a reference to this menu.
    void clickOrClose(const core::position2d<s32>& p);
    //! Fetches the skin's menu font and lays out again when it changed.
    IGUIFont* takeMenuFont(IGUISkin* skin);

    s32 HighLighted;
    core::array<SItem> Items;
    core::position2d<s32> Pos;
    u32 ChangeTime;
    IGUIElement* EventParent;
    bool AllowFocus;
    IGUIFont* LastFont;

private:
    //! Whether target is this menu or is opened from it through sub-menus.
    bool reaches(const CGUIContextMenu* target) const;
};

} // namespace gui
} // namespace viz
