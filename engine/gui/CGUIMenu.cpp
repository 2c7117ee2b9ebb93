/*
 * Turns the inherited vertical context menu into a horizontal bar. recalculateSize measures the
 * titles and stores each one's left offset in PosY, which getHRect later turns into the rectangle
 * that draw paints. OnEvent opens and closes the items' submenus through inherited helpers, and
 * shares HighLighted with draw. The offsets must be computed before the bar is drawn, so the
 * constructor ends with recalculateSize.
 */
#include "engine/gui/CGUIMenu.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"

namespace viz
{
namespace gui
{

// The size is computed here because a virtual call inside the base constructor would not reach
// this class's recalculateSize.
CGUIMenu::CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle)
    : CGUIContextMenu(environment, parent, id, rectangle, false, true)
{
    setNoClip(false);
    Type = EGUIET_MENU;
    recalculateSize();
}

void CGUIMenu::recalculateSize()
{
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;
    IGUIFont* font = skin->getFont(EGDF_MENU);
    // Without a font the titles cannot be measured, so the bar takes the skin's menu height and
    // the items keep the sizes they had.
    if (!font) {
        if (Parent)
            RelativeRect = core::rect<s32>(0, 0, Parent->getAbsoluteRect().LowerRightCorner.X,
                                           skin->getSize(EGDS_MENU_HEIGHT));
        return;
    }

    const s32 height = addSat(font->getDimension(L"A").Height, 5);
    // The running offset is kept in 64 bits and narrowed per item. Text widths of 40 and 30 make
    // items 60 and 50 wide, which start at 0 and 60 and end at 110.
    s64 left = 0;
    for (u32 i = 0; i < Items.size(); ++i) {
        SItem& item = Items[i];
        if (item.IsSeparator) {
            item.Dim = core::dimension2d<s32>(0, height);
        } else {
            item.Dim = font->getDimension(item.Text.c_str());
            item.Dim.Width = addSat(item.Dim.Width, 20);
        }
        item.PosY = core::s64_to_s32(left);
        left += item.Dim.Width;
    }

    const s32 width = Parent ? clampedWidth(Parent->getAbsoluteRect()) : core::s64_to_s32(left);
    setDesiredRect(core::rect<s32>(0, 0, width, height));

    // Submenus are placed in a second pass, once the bar's height is set: each starts at its
    // title's left edge, just below the bar.
    for (u32 i = 0; i < Items.size(); ++i) {
        CGUIContextMenu* sub = Items[i].SubMenu;
        if (!sub)
            continue;
        const core::rect<s32> a = sub->getAbsoluteRect();
        const s32 x = Items[i].PosY;
        sub->setDesiredRect(core::rect<s32>(x, height,
                                            addSat(addSat(x, clampedWidth(a)), -5),
                                            addSat(height, clampedHeight(a))));
    }
}

void CGUIMenu::updateAbsolutePosition()
{
    // DesiredRect has to be widened before the base class works out the absolute rectangle; done
    // afterwards, the change would miss this update.
    if (Parent)
        DesiredRect.LowerRightCorner.X = clampedWidth(Parent->getAbsoluteRect());
    IGUIElement::updateAbsolutePosition();
}

// PosY is a horizontal offset here. An absolute left edge of 10, PosY 60 and width 50 give 70 to
// 120: the right edge is built from the left edge already moved, and top and bottom stay those of
// the bar.
core::rect<s32> CGUIMenu::getHRect(const SItem& i, const core::rect<s32>& absolute) const
{
    core::rect<s32> r = absolute;
    r.UpperLeftCorner.X = addSat(r.UpperLeftCorner.X, i.PosY);
    r.LowerRightCorner.X = addSat(r.UpperLeftCorner.X, i.Dim.Width);
    return r;
}

core::rect<s32> CGUIMenu::getRect(const SItem& i, const core::rect<s32>& absolute) const
{
    return getHRect(i, absolute);
}

bool CGUIMenu::OnEvent(const SEvent& event)
{
    if (!isEnabled())
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT:
        if (event.GUIEvent.Caller != this)
            break;
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST) {
            // Focus that moves into one of the bar's own submenus must not close it.
            if (!isMyChild(event.GUIEvent.Element)) {
                closeAllSubMenus();
                HighLighted = -1;
            }
        } else if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUSED) {
            if (!Parent)
                return false;
            Parent->bringToFront(this);
        }
        break;
    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            // An activated item tells the parent, which may remove the bar.
            grab();
            if (!Environment->hasFocus(this))
                Environment->setFocus(this);
            if (Parent)
                Parent->bringToFront(this);
            // Read before highlight, which may change the answer: a press on the bar closes a
            // submenu that was open before the press, not one that this press opens.
            const bool wasOpen = hasOpenSubMenu();
            if (isPointInside(p)) {
                highlight(p, true);
                if (wasOpen)
                    closeAllSubMenus();
            } else {
                clickOrClose(p);
                highlight(p, true);
            }
            drop();
            return true;
        }
        if (event.MouseInput.Event == EMIE_MOUSE_MOVED) {
            if (Environment->hasFocus(this))
                highlight(p, hasOpenSubMenu());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIMenu::draw()
{
    if (!isVisible())
        return;
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    IGUIFont* font = takeMenuFont(skin);
    const core::rect<s32>* clip = &AbsoluteClippingRect;
    skin->draw3DToolBar(this, AbsoluteRect, clip);

    for (u32 i = 0; i < Items.size(); ++i) {
        const SItem& item = Items[i];
        if (item.IsSeparator)
            continue;
        const core::rect<s32> rect = getRect(item, AbsoluteRect);
        // HighLighted is -1 when no title is lit, so the index is compared as a signed number.
        const bool lit = static_cast<s32>(i) == HighLighted;
        if (lit && item.Enabled)
            skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_DARK_SHADOW), true, true, rect,
                                   clip);
        EGUI_DEFAULT_COLOR c = EGDC_BUTTON_TEXT;
        if (!item.Enabled)
            c = EGDC_GRAY_TEXT;
        else if (lit)
            c = EGDC_HIGH_LIGHT_TEXT;
        if (font)
            font->draw(item.Text.c_str(), rect, skin->getColor(c), true, true, clip);
    }

    IGUIElement::draw();
}

} // namespace gui
} // namespace viz
