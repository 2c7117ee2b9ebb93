/*
 * Lays out, draws and operates a pop-up menu whose items may own further menus, forming a tree.
 * Changes that affect the layout run recalculateSize(), which stacks the items and places the
 * submenus; drawing and hit testing both work from those positions. Mouse moves go to the menu
 * with the focus, whose highlight() descends into the open submenu and records the lit item at
 * each level. A release then runs sendClick() down the same path and acts on that recorded item.
 * Giving up the focus makes a menu that allows focus remove itself.
 */
#include "engine/gui/CGUIContextMenu.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"

namespace viz
{
namespace gui
{

namespace
{

// The key of item i's attribute: the label and the index, no separator.
core::stringc itemKey(const c8* label, u32 i)
{
    core::stringc key(label);
    key += i;
    return key;
}

// Takes 64-bit edges so that callers can add offsets to 32-bit coordinates without overflow; the
// narrowing happens here in one place.
core::rect<s32> rectOf(s64 left, s64 top, s64 right, s64 bottom)
{
    return core::rect<s32>(core::s64_to_s32(left), core::s64_to_s32(top), core::s64_to_s32(right),
                           core::s64_to_s32(bottom));
}

} // namespace

CGUIContextMenu::CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                                 const core::rect<s32>& rectangle, bool getFocus, bool allowFocus)
    : IGUIContextMenu(environment, parent, id, rectangle), HighLighted(-1),
      Pos(rectangle.UpperLeftCorner), ChangeTime(0), EventParent(nullptr), AllowFocus(allowFocus),
      LastFont(nullptr)
{
    // With a menu font, the size passed in is replaced by the computed one, 100 by 10 while there
    // are no items; the upper left corner is kept.
    recalculateSize();
    if (getFocus)
        Environment->setFocus(this);
    setNoClip(true);
}

// Each item owns one reference to its submenu, separate from the one in the child list.
CGUIContextMenu::~CGUIContextMenu()
{
    for (u32 i = 0; i < Items.size(); ++i)
        if (Items[i].SubMenu)
            Items[i].SubMenu->drop();
    if (LastFont)
        LastFont->drop();
}

// Null text makes a separator. Returns the new item's index.
u32 CGUIContextMenu::addItem(const wchar_t* text, s32 commandId, bool enabled, bool hasSubMenu,
                             bool checked)
{
    SItem item;
    item.Text = text;
    item.IsSeparator = text == nullptr;
    item.Enabled = enabled;
    item.Checked = checked;
    item.Dim = core::dimension2d<s32>(0, 0);
    item.PosY = 0;
    item.SubMenu = nullptr;
    item.CommandId = commandId;
    if (hasSubMenu) {
        // The reference from new stays with the item and is dropped when the item goes. The
        // submenu neither takes the focus nor closes on losing it, and its 100 by 100 rectangle
        // lasts until its own layout runs.
        item.SubMenu = new CGUIContextMenu(Environment, this, commandId,
                                           core::rect<s32>(0, 0, 100, 100), false, false);
        item.SubMenu->setVisible(false);
    }
    Items.push_back(item);
    recalculateSize();
    return Items.size() - 1;
}

void CGUIContextMenu::addSeparator()
{
    addItem(nullptr, -1, true, false, false);
}

const wchar_t* CGUIContextMenu::getItemText(u32 idx) const
{
    return idx < Items.size() ? Items[idx].Text.c_str() : nullptr;
}

// Lays the menu out again because the text decides the width. Whether the item is a separator was
// fixed in addItem() and does not change here.
void CGUIContextMenu::setItemText(u32 idx, const wchar_t* text)
{
    if (idx >= Items.size())
        return;
    Items[idx].Text = text;
    recalculateSize();
}

bool CGUIContextMenu::isItemEnabled(u32 idx) const
{
    return idx < Items.size() && Items[idx].Enabled;
}

void CGUIContextMenu::setItemEnabled(u32 idx, bool enabled)
{
    if (idx < Items.size())
        Items[idx].Enabled = enabled;
}

void CGUIContextMenu::setItemChecked(u32 idx, bool enabled)
{
    if (idx < Items.size())
        Items[idx].Checked = enabled;
}

bool CGUIContextMenu::isItemChecked(u32 idx) const
{
    return idx < Items.size() && Items[idx].Checked;
}

s32 CGUIContextMenu::getItemCommandId(u32 idx) const
{
    return idx < Items.size() ? Items[idx].CommandId : -1;
}

void CGUIContextMenu::setItemCommandId(u32 idx, s32 id)
{
    if (idx < Items.size())
        Items[idx].CommandId = id;
}

IGUIContextMenu* CGUIContextMenu::getSubMenu(u32 idx) const
{
    return idx < Items.size() ? Items[idx].SubMenu : nullptr;
}

void CGUIContextMenu::removeItem(u32 idx)
{
    if (idx >= Items.size())
        return;
    if (Items[idx].SubMenu)
        Items[idx].SubMenu->drop();
    Items.erase(idx);
    recalculateSize();
}

void CGUIContextMenu::removeAllItems()
{
    for (u32 i = 0; i < Items.size(); ++i)
        if (Items[i].SubMenu)
            Items[i].SubMenu->drop();
    Items.clear();
    recalculateSize();
}

// Walks the tree below this menu, which counts as reaching itself; setSubMenu() uses it to keep
// the tree free of cycles.
bool CGUIContextMenu::reaches(const CGUIContextMenu* target) const
{
    if (target == this)
        return true;
    for (u32 i = 0; i < Items.size(); ++i)
        if (Items[i].SubMenu && Items[i].SubMenu->reaches(target))
            return true;
    return false;
}

// Puts a menu, or null for none, in the item's place. An index outside the list is ignored.
void CGUIContextMenu::setSubMenu(u32 index, CGUIContextMenu* menu)
{
    if (index >= Items.size())
        return;
    // A menu that already leads to this one is refused: with B below A, hanging A under B would
    // send recursive walks such as setEventParent() round without end.
    if (menu && (menu->reaches(this) || menu->isMyChild(this)))
        return;
    // The slot is an owned reference, dropped by removeItem() and the destructor, so it is changed
    // through hold() and not by plain assignment.
    hold(Items[index].SubMenu, menu);
    if (menu) {
        menu->setVisible(false);
        // A submenu must not remove itself on losing the focus. If it has the focus now, this menu
        // takes it over, since mouse moves are followed by the menu that holds it.
        menu->AllowFocus = false;
        if (Environment->getFocus() == menu)
            Environment->setFocus(this);
    }
    recalculateSize();
}

// Passes the receiver down the tree, so that submenus too can report a click once they have no
// Parent.
void CGUIContextMenu::setEventParent(IGUIElement* parent)
{
    EventParent = parent;
    for (u32 i = 0; i < Items.size(); ++i)
        if (Items[i].SubMenu)
            Items[i].SubMenu->setEventParent(parent);
}

void CGUIContextMenu::closeAllSubMenus()
{
    for (u32 i = 0; i < Items.size(); ++i)
        if (Items[i].SubMenu)
            Items[i].SubMenu->setVisible(false);
}

bool CGUIContextMenu::hasOpenSubMenu() const
{
    for (u32 i = 0; i < Items.size(); ++i)
        if (Items[i].SubMenu && Items[i].SubMenu->isVisible())
            return true;
    return false;
}

// Showing and hiding both start afresh: nothing lit, and the submenus closed. As
// closeAllSubMenus() calls this method on each of them, the whole tree below closes.
void CGUIContextMenu::setVisible(bool visible)
{
    HighLighted = -1;
    ChangeTime = os::Timer::getTime();
    closeAllSubMenus();
    IGUIElement::setVisible(visible);
}

// The item's row over the full menu width, used for hit testing. The lower edge builds on the
// upper one just moved: a menu at Y 100 with PosY 17 and height 14 gives 117 to 131.
core::rect<s32> CGUIContextMenu::getHRect(const SItem& i, const core::rect<s32>& absolute) const
{
    core::rect<s32> r = absolute;
    r.UpperLeftCorner.Y = addSat(r.UpperLeftCorner.Y, i.PosY);
    r.LowerRightCorner.Y = addSat(r.UpperLeftCorner.Y, i.Dim.Height);
    return r;
}

// The text area: the row without its first 20 pixels, which are left for the check mark.
core::rect<s32> CGUIContextMenu::getRect(const SItem& i, const core::rect<s32>& absolute) const
{
    core::rect<s32> r = getHRect(i, absolute);
    r.UpperLeftCorner.X = addSat(r.UpperLeftCorner.X, 20);
    return r;
}

// Without a menu font nothing changes. Otherwise items are stacked from 3 pixels down: with text
// 14 high, an item, a separator and an item get PosY 3, 17 and 27, and the menu becomes 41 + 5 =
// 46 high.
void CGUIContextMenu::recalculateSize()
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin ? skin->getFont(EGDF_MENU) : nullptr;
    if (!font)
        return;

    s64 width = 100;
    s64 height = 10;
    if (!Items.empty()) {
        s64 top = 3;
        for (u32 i = 0; i < Items.size(); ++i) {
            SItem& item = Items[i];
            if (item.IsSeparator) {
                item.Dim = core::dimension2d<s32>(100, 10);
            } else {
                item.Dim = font->getDimension(item.Text.c_str());
                // The extra 40 hold the 20 before the text and room for the submenu arrow behind
                // it. Text 50 wide needs 90, so the minimum width of 100 still applies.
                item.Dim.Width = addSat(item.Dim.Width, 40);
                if (item.Dim.Width > width)
                    width = item.Dim.Width;
            }
            item.PosY = core::s64_to_s32(top);
            top += item.Dim.Height;
        }
        height = top + 5;
        if (height < 10)
            height = 10;
    }

    const core::position2d<s32> corner = RelativeRect.UpperLeftCorner;
    setDesiredRect(rectOf(corner.X, corner.Y, corner.X + width, corner.Y + height));

    // Runs after the stacking because it needs the final width. Submenus keep their size and start
    // level with their item, 5 pixels inside the right edge, so a menu 100 wide puts them at 95.
    for (u32 i = 0; i < Items.size(); ++i) {
        CGUIContextMenu* sub = Items[i].SubMenu;
        if (!sub)
            continue;
        const core::rect<s32> a = sub->getAbsoluteRect();
        const s64 left = width - 5;
        const s64 top = Items[i].PosY;
        sub->setDesiredRect(rectOf(left, top, left + clampedWidth(a), top + clampedHeight(a)));
    }
}

// Records the item under the absolute position p and returns whether one was found here or in an
// open submenu.
bool CGUIContextMenu::highlight(const core::position2d<s32>& p, bool canOpenSubMenu)
{
    s32 fallback = -1;
    for (u32 i = 0; i < Items.size(); ++i) {
        CGUIContextMenu* sub = Items[i].SubMenu;
        if (!sub || !sub->isVisible())
            continue;
        // The submenu is asked first because it overlaps this menu's right edge. A hit there keeps
        // the item leading to it lit on this level.
        if (sub->highlight(p, canOpenSubMenu)) {
            HighLighted = static_cast<s32>(i);
            ChangeTime = os::Timer::getTime();
            return true;
        }
        // The search stops at the first open submenu. If the pointer is on no item at all, its
        // item stays lit through fallback.
        fallback = static_cast<s32>(i);
        break;
    }

    for (u32 i = 0; i < Items.size(); ++i) {
        if (!getHRect(Items[i], AbsoluteRect).isPointInside(p))
            continue;
        HighLighted = static_cast<s32>(i);
        ChangeTime = os::Timer::getTime();
        // The other submenus close before this item's own one opens, so at most one is open per
        // level after a hit.
        for (u32 j = 0; j < Items.size(); ++j)
            if (Items[j].SubMenu && j != i)
                Items[j].SubMenu->setVisible(false);
        if (Items[i].SubMenu && canOpenSubMenu)
            Items[i].SubMenu->setVisible(true);
        return true;
    }

    HighLighted = fallback;
    return false;
}

// Answers 0 when nothing was hit, 1 when an item was activated and 2 when the click met an item
// that cannot be activated. An open submenu is asked first, and its answer counts unless it is 0.
u32 CGUIContextMenu::sendClick(const core::position2d<s32>& p)
{
    for (u32 i = 0; i < Items.size(); ++i) {
        CGUIContextMenu* sub = Items[i].SubMenu;
        if (!sub || !sub->isVisible())
            continue;
        const u32 answer = sub->sendClick(p);
        if (answer != 0)
            return answer;
        break;
    }

    if (!isPointInside(p))
        return 0;
    // The item comes from the last highlight(), not from p. The upper bound matters because items
    // may have been removed since.
    if (HighLighted < 0 || static_cast<u32>(HighLighted) >= Items.size())
        return 0;
    const SItem& item = Items[static_cast<u32>(HighLighted)];
    // A disabled item, a separator or one that leads to a submenu takes the click and leaves the
    // menu open.
    if (!item.Enabled || item.IsSeparator || item.SubMenu)
        return 2;

    const SEvent event = guiEvent(this, nullptr, EGET_MENU_ITEM_SELECTED);
    // A submenu reports to the menu above it, which passes the event on through its base class.
    // EventParent serves a menu that has left its parent.
    if (Parent)
        Parent->OnEvent(event);
    else if (EventParent)
        EventParent->OnEvent(event);
    // The receiver may have changed Items, so item is not read after the event.
    return 1;
}

void CGUIContextMenu::clickOrClose(const core::position2d<s32>& p)
{
    // Outside everything, or an item activated: giving up the focus closes.
    const u32 answer = sendClick(p);
    // An answer of 2 keeps the menu open. The focus is checked again because the receiver of the
    // click may already have moved it.
    if ((answer == 0 || answer == 1) && Environment->hasFocus(this))
        Environment->removeFocus(this);
}

bool CGUIContextMenu::OnEvent(const SEvent& event)
{
    if (!isEnabled())
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT:
        if (event.GUIEvent.Caller != this)
            break;
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST) {
            // Moving into its own children does not close the menu, and a submenu leaves closing
            // to the menu above it.
            if (isMyChild(event.GUIEvent.Element) || !AllowFocus)
                break;
            // Leaving the parent may release this menu.
            grab();
            // Stored before remove(), while Parent is still set, so that sendClick() can still
            // reach that element afterwards.
            setEventParent(Parent);
            remove();
            drop();
            return false;
        }
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUSED && !AllowFocus)
            return true;
        break;
    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_LEFT_UP:
            // Handling the click can remove this menu, so a reference is held until it is over.
            grab();
            clickOrClose(p);
            drop();
            return true;
        case EMIE_MOUSE_MOVED:
            // Submenus get their highlighting from here, through the recursion in highlight().
            if (Environment->hasFocus(this))
                highlight(p, true);
            return true;
        case EMIE_LMOUSE_PRESSED_DOWN:
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

// Checks for a changed skin font at each drawing and lays the menu out again if there is one. The
// reference held in LastFont keeps the old font alive, so a new font cannot turn up at the same
// address and be missed.
IGUIFont* CGUIContextMenu::takeMenuFont(IGUISkin* skin)
{
    IGUIFont* font = skin->getFont(EGDF_MENU);
    if (font != LastFont) {
        hold(LastFont, font);
        recalculateSize();
    }
    return font;
}

void CGUIContextMenu::draw()
{
    if (!isVisible())
        return;
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    // Has to come before the rows are drawn, as a new font moves them.
    IGUIFont* font = takeMenuFont(skin);
    IGUISpriteBank* bank = skin->getSpriteBank();
    skin->draw3DMenuPane(this, AbsoluteRect, nullptr);

    const u32 now = os::Timer::getTime();
    const s64 l = AbsoluteRect.UpperLeftCorner.X;
    const s64 t = AbsoluteRect.UpperLeftCorner.Y;
    const s64 r = AbsoluteRect.LowerRightCorner.X;
    for (u32 i = 0; i < Items.size(); ++i) {
        const SItem& item = Items[i];
        if (item.IsSeparator) {
            // Two lines one pixel high form the groove: at t 100 and PosY 17, the shadow lies at
            // 120 and the light line at 121.
            const s64 y = t + item.PosY + 3;
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW),
                                  rectOf(l + 5, y, r - 5, y + 1), nullptr);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT),
                                  rectOf(l + 5, y + 1, r - 5, y + 2), nullptr);
            continue;
        }

        // A disabled item gets no bar and stays grey even while it is lit.
        const core::rect<s32> rect = getRect(item, AbsoluteRect);
        const bool lit = static_cast<s32>(i) == HighLighted;
        if (lit && item.Enabled)
            skin->draw2DRectangle(
                this, skin->getColor(EGDC_HIGH_LIGHT),
                rectOf(l + 5, rect.UpperLeftCorner.Y, r - 5, rect.LowerRightCorner.Y), nullptr);
        EGUI_DEFAULT_COLOR c = EGDC_BUTTON_TEXT;
        if (!item.Enabled)
            c = EGDC_GRAY_TEXT;
        else if (lit)
            c = EGDC_HIGH_LIGHT_TEXT;
        const video::SColor color = skin->getColor(c);
        if (font)
            font->draw(item.Text.c_str(), rect, color, false, true, nullptr);

        // Without a sprite bank just the arrows and check marks are left out.
        if (!bank)
            continue;
        const s32 y = centreOf(rect).Y;
        // The arrow's centre lies 7.5 pixels inside the right edge, halved last and rounded: an
        // edge at 200 gives 385 / 2 = 192. Times other than 0 are passed for the lit item, counted
        // from ChangeTime.
        if (item.SubMenu)
            bank->draw2DSprite(
                skin->getIcon(EGDI_CURSOR_RIGHT),
                core::position2d<s32>(
                    core::s64_to_s32((2 * static_cast<s64>(rect.LowerRightCorner.X) - 15) / 2), y),
                nullptr, color, lit ? ChangeTime : 0, lit ? now : 0, lit, true);
        // Measured from the text area, the mark falls into the 20 pixels before it: a menu at X
        // 100 has its text at 120 and the mark at 225 / 2 = 112.
        if (item.Checked)
            bank->draw2DSprite(
                skin->getIcon(EGDI_CHECK_BOX_CHECKED),
                core::position2d<s32>(
                    core::s64_to_s32((2 * static_cast<s64>(rect.UpperLeftCorner.X) - 15) / 2), y),
                nullptr, color, lit ? ChangeTime : 0, lit ? now : 0, lit, true);
    }

    IGUIElement::draw();
}

void CGUIContextMenu::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    IGUIContextMenu::serializeAttributes(out, options);
    out->addPosition2d("Position", Pos);
    // The type check makes the cast valid. If the parent lists no such submenu, index ends at its
    // item count, which setSubMenu() ignores on reading.
    if (Parent && (Parent->getType() == EGUIET_CONTEXT_MENU || Parent->getType() == EGUIET_MENU)) {
        const IGUIContextMenu* parent = static_cast<const IGUIContextMenu*>(Parent);
        u32 index = 0;
        while (index < parent->getItemCount() && parent->getSubMenu(index) != this)
            ++index;
        out->addInt("ParentItem", static_cast<s32>(index));
    }
    out->addInt("ItemCount", static_cast<s32>(Items.size()));
    for (u32 i = 0; i < Items.size(); ++i) {
        out->addBool(itemKey("IsSeparator", i).c_str(), Items[i].IsSeparator);
        // A separator is written as its flag alone, and the reader likewise skips to the next item
        // after it.
        if (Items[i].IsSeparator)
            continue;
        out->addString(itemKey("Text", i).c_str(), Items[i].Text.c_str());
        out->addInt(itemKey("CommandID", i).c_str(), Items[i].CommandId);
        out->addBool(itemKey("Enabled", i).c_str(), Items[i].Enabled);
    }
}

void CGUIContextMenu::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    IGUIContextMenu::deserializeAttributes(in, options);
    Pos = in->getAttributeAsPosition2d("Position");
    // A submenu hangs itself back into its parent's item. A negative index becomes a huge unsigned
    // one and is ignored like others outside the list.
    if (CGUIContextMenu* parent = dynamic_cast<CGUIContextMenu*>(Parent))
        parent->setSubMenu(static_cast<u32>(in->getAttributeAsInt("ParentItem")), this);

    // Old items go first, since addItem() appends.
    removeAllItems();
    const s32 count = in->getAttributeAsInt("ItemCount");
    // A count larger than the items written stops at the first one missing.
    for (s32 i = 0; i < count; ++i) {
        const u32 n = static_cast<u32>(i);
        const core::stringc separator = itemKey("IsSeparator", n);
        if (!in->existsAttribute(separator.c_str()))
            break;
        if (in->getAttributeAsBool(separator.c_str())) {
            addSeparator();
            continue;
        }
        const core::stringc text = itemKey("Text", n);
        if (!in->existsAttribute(text.c_str()))
            break;
        // No submenu is created here, because each one attaches itself through "ParentItem" when
        // it is read.
        addItem(in->getAttributeAsStringW(text.c_str()).c_str(),
                in->getAttributeAsInt(itemKey("CommandID", n).c_str()),
                in->getAttributeAsBool(itemKey("Enabled", n).c_str()), false,
                in->getAttributeAsBool(itemKey("Checked", n).c_str()));
    }
    recalculateSize();
}

} // namespace gui
} // namespace viz
