/*
 * Shows a row of captions above or below a stack of pages, with one page visible at a time. Tabs
 * holds the pages by index and may contain empty slots, ActiveTab is the index of the visible page
 * or -1, and CurrentScrollTabIndex is the first caption shown. Drawing, clicking and the overflow
 * test all walk the captions from two pixels inside the left edge using buttonWidth, so they must
 * stay in step. Changes to pages or sizes end in recalculateScrollBar, which shows the two scroll
 * buttons when the captions do not fit.
 */
#include "engine/gui/CGUITabControl.h"

#include "engine/core/vizMath.h"
#include "engine/gui/CGUITab.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

// Side of the scroll buttons without a skin.
const s32 DefaultButtonSize = 16;
// Numbers from here on are not places but appends.
const s32 TabNumberLimit = 65536;

} // namespace

// Builds both scroll buttons, hidden at first. A button that could not be made leaves its pointer
// null, which later code has to allow for.
CGUITabControl::CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent,
                               const core::rect<s32>& rectangle, bool fillbackground, bool border,
                               s32 id)
    : IGUITabControl(environment, parent, id, rectangle), ActiveTab(-1), Border(border),
      FillBackground(fillbackground), ScrollControl(false), TabHeight(32),
      VerticalAlignment(EGUIA_UPPERLEFT), UpButton(nullptr), DownButton(nullptr),
      ScrollAreaWidth(0), CurrentScrollTabIndex(0), TabExtraWidth(20)
{
    IGUISkin* skin = Environment->getSkin();
    IGUISpriteBank* bank = nullptr;
    video::SColor color(255, 255, 255, 255);
    if (skin) {
        TabHeight = skin->getSize(EGDS_BUTTON_HEIGHT) + 2;
        bank = skin->getSpriteBank();
        color = skin->getColor(EGDC_WINDOW_SYMBOL);
    }

    // Pointers to the two members let one loop build both; the first gets the left arrow, the
    // second the right.
    IGUIButton** buttons[] = {&UpButton, &DownButton};
    const EGUI_DEFAULT_ICON icons[] = {EGDI_CURSOR_LEFT, EGDI_CURSOR_RIGHT};
    for (int i = 0; i < 2; ++i) {
        IGUIButton* b = Environment->addButton(core::rect<s32>(0, 0, 10, 10), this);
        if (!b)
            continue;
        if (skin) {
            b->setSpriteBank(bank);
            const s32 icon = static_cast<s32>(skin->getIcon(icons[i]));
            b->setSprite(EGBS_BUTTON_UP, icon, color, false);
            b->setSprite(EGBS_BUTTON_DOWN, icon, color, false);
        }
        b->setVisible(false);
        b->setSubElement(true);
        b->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        b->setOverrideFont(Environment->getBuiltInFont());
        // The control's own reference keeps the pointer valid until the destructor drops it.
        b->grab();
        *buttons[i] = b;
    }

    // Gives the buttons their real size and place, and ScrollAreaWidth its first value.
    setTabVerticalAlignment(EGUIA_UPPERLEFT);
}

CGUITabControl::~CGUITabControl()
{
    // Slots can be empty, since addTab pads the list with nulls.
    for (u32 i = 0; i < Tabs.size(); ++i)
        if (Tabs[i])
            Tabs[i]->drop();
    if (UpButton)
        UpButton->drop();
    if (DownButton)
        DownButton->drop();
}

// Makes a new page at the end of the list, or returns null when there is no skin.
IGUITab* CGUITabControl::addTab(const wchar_t* caption, s32 id)
{
    if (!Environment->getSkin())
        return nullptr;
    const s32 w = AbsoluteRect.getWidth();
    const s32 h = AbsoluteRect.getHeight();
    // The page leaves room for the captions. In a control of 200 by 100 with a tab height of 32,
    // it spans 32 to 99 downwards with captions on top, and 1 to 68 with captions below.
    const core::rect<s32> r = VerticalAlignment == EGUIA_UPPERLEFT
                                  ? core::rect<s32>(1, TabHeight, w - 1, h - 1)
                                  : core::rect<s32>(1, 1, w - 1, h - TabHeight);
    // The reference from new passes to Tabs, so there is no grab here; removeChild or the
    // destructor drops it.
    CGUITab* tab = new CGUITab(static_cast<s32>(Tabs.size()), Environment, this, r, id);
    tab->setText(caption);
    tab->setEdgeAlignments(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    tab->setVisible(false);
    Tabs.push_back(tab);
    // The first page becomes the active one, without an event.
    if (ActiveTab == -1) {
        ActiveTab = 0;
        tab->setVisible(true);
    }
    recalculateScrollBar();
    return tab;
}

// Takes in an existing page at the place its number asks for. A page already in the list is left
// alone.
void CGUITabControl::addTab(CGUITab* tab)
{
    if (!tab)
        return;
    for (u32 i = 0; i < Tabs.size(); ++i)
        if (Tabs[i] == tab)
            return;

    tab->grab();
    // Numbers below -1 and far beyond any list are placed at the end.
    if (tab->getNumber() < 0 || tab->getNumber() >= TabNumberLimit)
        tab->setNumber(static_cast<s32>(Tabs.size()));
    const u32 number = static_cast<u32>(tab->getNumber());
    // Number 3 in a list of one pads it to four slots; 1 and 2 stay null until pages with those
    // numbers arrive.
    while (number >= Tabs.size())
        Tabs.push_back(nullptr);
    // The page that held the slot moves to the end and is renumbered. In a list of two, a newcomer
    // with number 0 sends the old page 0 to index 2.
    if (Tabs[number]) {
        Tabs.push_back(Tabs[number]);
        Tabs[number]->setNumber(static_cast<s32>(Tabs.size()) - 1);
    }
    Tabs[number] = tab;

    if (ActiveTab == -1)
        ActiveTab = static_cast<s32>(number);
    // The index is already the active one, so this only sets which page is visible and sends no
    // event.
    if (static_cast<s32>(number) == ActiveTab)
        setActiveTab(ActiveTab);
}

IGUITab* CGUITabControl::getTab(s32 idx) const
{
    // As an unsigned number, -1 becomes huge, so one comparison rejects both ends. An empty slot
    // gives null as well.
    return static_cast<u32>(idx) < Tabs.size() ? Tabs[idx] : nullptr;
}

// With ActiveTab at -1 this hides every page.
void CGUITabControl::showActive()
{
    for (u32 i = 0; i < Tabs.size(); ++i)
        if (Tabs[i])
            Tabs[i]->setVisible(static_cast<s32>(i) == ActiveTab);
}

// Returns false for an index outside the list, and true even when the page was already active.
bool CGUITabControl::setActiveTab(s32 idx)
{
    if (static_cast<u32>(idx) >= Tabs.size())
        return false;
    const bool changed = ActiveTab != idx;
    ActiveTab = idx;
    // Runs even for an unchanged index, to put visibility right. It comes before the event, so
    // that listeners find the new page already shown.
    showActive();
    if (changed)
        sendGUIEvent(EGET_TAB_CHANGED);
    return true;
}

bool CGUITabControl::setActiveTab(IGUIElement* tab)
{
    for (u32 i = 0; i < Tabs.size(); ++i)
        if (Tabs[i] == tab)
            return setActiveTab(static_cast<s32>(i));
    return false;
}

// Drops the list's reference when the child is a page, then lets the base class remove it. Other
// children pass straight through to the base class.
void CGUITabControl::removeChild(IGUIElement* child)
{
    bool isTab = false;
    for (u32 i = 0; i < Tabs.size();) {
        if (Tabs[i] == child) {
            Tabs[i]->drop();
            // The next page slides into this index, so i must not advance.
            Tabs.erase(i);
            isTab = true;
        } else {
            ++i;
        }
    }
    if (isTab) {
        // A page's number has to equal its index again after the erase.
        for (u32 i = 0; i < Tabs.size(); ++i)
            if (Tabs[i])
                Tabs[i]->setNumber(static_cast<s32>(i));
        // The active index stays on a page: the one that took the removed
        // page's place, or the last.
        if (ActiveTab >= static_cast<s32>(Tabs.size()))
            ActiveTab = static_cast<s32>(Tabs.size()) - 1;
    }
    IGUIElement::removeChild(child);
    // The removed page has left the list by now, so only the remaining ones are shown or hidden.
    if (isTab)
        showActive();
    recalculateScrollBar();
}

// A negative height counts as 0. The doubling is done in 64 bits because twice a large height may
// not fit an s32.
void CGUITabControl::setTabHeight(s32 height)
{
    TabHeight = height < 0 ? 0 : height;
    ScrollAreaWidth = core::s64_to_s32(static_cast<s64>(TabHeight) * 2);
    recalculateScrollBar();
}

void CGUITabControl::setTabExtraWidth(s32 extraWidth)
{
    TabExtraWidth = extraWidth < 0 ? 0 : extraWidth;
    recalculateScrollBar();
}

// Sizes the scroll buttons and places them at the right end of the caption row, at the top or
// bottom of the control.
void CGUITabControl::setTabVerticalAlignment(EGUI_ALIGNMENT alignment)
{
    VerticalAlignment = alignment;

    IGUISkin* skin = Environment->getSkin();
    s32 s = DefaultButtonSize;
    if (skin) {
        s = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
        // The buttons must not be taller than the captions.
        if (TabHeight < s)
            s = TabHeight;
    }
    // Room for two buttons and some space. With a side of 16 this is 40, so in a control 200 wide
    // the first button spans 159 to 175 and the second 176 to 192.
    ScrollAreaWidth = core::f32_to_s32(static_cast<f32>(s) * 2.5f);

    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    const s32 x = w - ScrollAreaWidth - 1;
    const bool top = VerticalAlignment == EGUIA_UPPERLEFT;
    const s32 y = top ? TabHeight / 2 - s / 2 : h - TabHeight / 2 - s / 2;
    const EGUI_ALIGNMENT vertical = top ? EGUIA_UPPERLEFT : EGUIA_LOWERRIGHT;
    if (UpButton) {
        // Both sides are tied to the right edge, so the buttons follow it when the control is
        // resized.
        UpButton->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, vertical, vertical);
        UpButton->setDesiredRect(core::rect<s32>(x, y, x + s, y + s));
    }
    if (DownButton) {
        DownButton->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, vertical, vertical);
        DownButton->setDesiredRect(core::rect<s32>(x + s + 1, y, x + 2 * s + 1, y + s));
    }
    recalculateScrollBar();
}

// The caption's width plus the extra: 50 gives 70 at the default of 20. An empty slot still takes
// up the extra width. The index must lie within the list and the font must not be null.
s32 CGUITabControl::buttonWidth(IGUIFont* font, s32 index) const
{
    const wchar_t* caption = Tabs[index] ? Tabs[index]->getText() : L"";
    return core::s64_to_s32(static_cast<s64>(font->getDimension(caption).Width) + TabExtraWidth);
}

// Tells whether the captions from startIndex on run past the right edge, or, with
// withScrollControl, into the room kept for the buttons.
bool CGUITabControl::needScrollControl(s32 startIndex, bool withScrollControl)
{
    const s32 count = static_cast<s32>(Tabs.size());
    // An index just past the end steps back to the last page; anything further is turned away
    // below.
    if (startIndex >= count)
        --startIndex;
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!font || count == 0)
        return false;
    if (startIndex < 0)
        startIndex = 0;
    if (startIndex >= count)
        return false;

    const s64 right = AbsoluteRect.LowerRightCorner.X;
    s64 pos = static_cast<s64>(AbsoluteRect.UpperLeftCorner.X) + 2;
    // In a control from 0 to 200, two captions of 90 end at 182 and fit. With 40 kept for the
    // buttons the limit is 160, and the same two overflow.
    for (s32 i = startIndex; i < count; ++i) {
        pos += buttonWidth(font, i);
        if (pos > right || (withScrollControl && pos > right - ScrollAreaWidth))
            return true;
    }
    return false;
}

void CGUITabControl::recalculateScrollBar()
{
    if (!UpButton || !DownButton)
        return;
    // Once scrolled, the buttons stay even if everything would fit, or there would be no way back
    // to the first captions.
    ScrollControl = needScrollControl(0, false) || CurrentScrollTabIndex > 0;
    UpButton->setVisible(ScrollControl);
    DownButton->setVisible(ScrollControl);
    // Keeps the buttons above pages that were added after them.
    bringToFront(UpButton);
    bringToFront(DownButton);
}

void CGUITabControl::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    recalculateScrollBar();
}

// The caption row in absolute coordinates. For a control from 0 to 100 with a tab height of 32, it
// is 2 to 34 on top or 68 to 100 below.
core::rect<s32> CGUITabControl::stripRect() const
{
    const core::rect<s32>& a = AbsoluteRect;
    if (VerticalAlignment == EGUIA_UPPERLEFT)
        return core::rect<s32>(a.UpperLeftCorner.X, a.UpperLeftCorner.Y + 2, a.LowerRightCorner.X,
                               a.UpperLeftCorner.Y + 2 + TabHeight);
    return core::rect<s32>(a.UpperLeftCorner.X, a.LowerRightCorner.Y - TabHeight,
                           a.LowerRightCorner.X, a.LowerRightCorner.Y);
}

// Finds the caption under an absolute point and activates its page; returns false when the point
// hits none.
bool CGUITabControl::selectTab(core::position2d<s32> p)
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin ? skin->getFont() : nullptr;
    const core::rect<s32> strip = stripRect();
    if (!font || !strip.isPointInside(p))
        return false;

    s64 pos = static_cast<s64>(AbsoluteRect.UpperLeftCorner.X) + 2;
    // Starts at the first caption shown, just as draw does.
    for (s32 i = CurrentScrollTabIndex < 0 ? 0 : CurrentScrollTabIndex;
         i < static_cast<s32>(Tabs.size()); ++i) {
        if (ScrollControl && pos > AbsoluteRect.LowerRightCorner.X)
            return false;
        const s64 next = pos + buttonWidth(font, i);
        // Both ends count, so a point on a shared edge goes to the left caption, which is tested
        // first.
        if (p.X >= pos && p.X <= next) {
            setActiveTab(i);
            return true;
        }
        pos = next;
    }
    return false;
}

// Handles the scroll buttons and clicks on captions. A disabled control, and anything not used
// here, goes on to the base class.
bool CGUITabControl::OnEvent(const SEvent& event)
{
    if (IsEnabled) {
        switch (event.EventType) {
        case EET_GUI_EVENT:
            if (event.GUIEvent.EventType == EGET_BUTTON_CLICKED) {
                if (UpButton && event.GUIEvent.Caller == UpButton) {
                    if (CurrentScrollTabIndex > 0)
                        --CurrentScrollTabIndex;
                    recalculateScrollBar();
                    return true;
                }
                if (DownButton && event.GUIEvent.Caller == DownButton) {
                    // Scrolls on only while the captions from the current one still overflow and
                    // it is not the last. The click is consumed either way.
                    if (CurrentScrollTabIndex < static_cast<s32>(Tabs.size()) - 1 &&
                        needScrollControl(CurrentScrollTabIndex, true))
                        ++CurrentScrollTabIndex;
                    recalculateScrollBar();
                    return true;
                }
            }
            break;
        case EET_MOUSE_INPUT_EVENT:
            // The press is only consumed; the page changes on release.
            if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
                return true;
            if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
                selectTab(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
                return true;
            break;
        default:
            break;
        }
    }
    return IGUIElement::OnEvent(event);
}

// Paints the inactive captions first, then the active one, the line between captions and page, the
// body, and last the base class's part.
void CGUITabControl::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment->getSkin();
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (!skin || !driver)
        return;

    const core::rect<s32>& a = AbsoluteRect;
    const core::rect<s32>* clip = &AbsoluteClippingRect;
    if (Tabs.empty())
        driver->draw2DRectangle(skin->getColor(EGDC_3D_HIGH_LIGHT), a, clip);
    IGUIFont* font = skin->getFont();
    if (!font)
        return;

    const bool top = VerticalAlignment == EGUIA_UPPERLEFT;
    core::rect<s32> frame =
        top ? stripRect()
            : core::rect<s32>(a.UpperLeftCorner.X, a.LowerRightCorner.Y - TabHeight - 1,
                              a.LowerRightCorner.X, a.LowerRightCorner.Y - 2);
    const s32 stripTop = frame.UpperLeftCorner.Y;
    const s32 stripBottom = frame.LowerRightCorner.Y;

    s32 pos = a.UpperLeftCorner.X + 2;
    // These stay 0 when the active caption is scrolled out of the row.
    s32 left = 0;
    s32 right = 0;
    CGUITab* active = nullptr;
    for (s32 i = CurrentScrollTabIndex < 0 ? 0 : CurrentScrollTabIndex;
         i < static_cast<s32>(Tabs.size()); ++i) {
        frame.UpperLeftCorner.X = pos;
        pos = core::s64_to_s32(static_cast<s64>(pos) + buttonWidth(font, i));
        frame.LowerRightCorner.X = pos;
        if (i == ActiveTab) {
            // Only noted here and drawn after the loop, because its button is two pixels wider on
            // each side and must cover its neighbours.
            left = frame.UpperLeftCorner.X;
            right = frame.LowerRightCorner.X;
            active = Tabs[i];
        } else {
            skin->draw3DTabButton(this, false, frame, clip, VerticalAlignment);
            if (Tabs[i])
                font->draw(Tabs[i]->getText(), frame, Tabs[i]->getTextColor(), true, true, clip);
        }
    }

    const video::SColor line = skin->getColor(top ? EGDC_3D_HIGH_LIGHT : EGDC_3D_DARK_SHADOW);
    // The line is one pixel high, on the side of the row that faces the page.
    const s32 lineTop = top ? stripBottom - 1 : stripTop - 1;
    const s32 lineBottom = top ? stripBottom : stripTop;
    // With an active caption in the row the line is drawn in two pieces, leaving a gap where the
    // button meets its page. Otherwise it is drawn in one piece.
    if (left != 0 && right != 0 && active) {
        frame = top ? core::rect<s32>(left - 2, a.UpperLeftCorner.Y, right + 2, stripBottom)
                    : core::rect<s32>(left - 2, stripTop, right + 2, a.LowerRightCorner.Y);
        skin->draw3DTabButton(this, true, frame, clip, VerticalAlignment);
        font->draw(active->getText(), frame, active->getTextColor(), true, true, clip);
        driver->draw2DRectangle(
            line, core::rect<s32>(a.UpperLeftCorner.X, lineTop, left - 1, lineBottom), clip);
        driver->draw2DRectangle(
            line, core::rect<s32>(right, lineTop, a.LowerRightCorner.X, lineBottom), clip);
    } else {
        driver->draw2DRectangle(line,
                                core::rect<s32>(a.UpperLeftCorner.X, lineTop,
                                                top ? a.LowerRightCorner.X : 1000, lineBottom),
                                clip);
    }

    skin->draw3DTabBody(this, Border, FillBackground, a, clip, TabHeight, VerticalAlignment);
    IGUIElement::draw();
}

void CGUITabControl::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUITabControl::serializeAttributes(out, options);
    out->addInt("ActiveTab", ActiveTab);
    out->addBool("Border", Border);
    out->addBool("FillBackground", FillBackground);
    out->addInt("TabHeight", TabHeight);
    out->addEnum("TabVerticalAlignment", VerticalAlignment, GUIAlignmentNames);
}

void CGUITabControl::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    Border = in->getAttributeAsBool("Border");
    FillBackground = in->getAttributeAsBool("FillBackground");
    // Cleared so that setActiveTab below sees a change even if the stored index equals the old
    // one. If the list is still empty that call is refused, and the first page added becomes
    // active.
    ActiveTab = -1;
    setTabHeight(in->getAttributeAsInt("TabHeight"));
    IGUITabControl::deserializeAttributes(in, options);
    setActiveTab(in->getAttributeAsInt("ActiveTab"));
    // Comes after setTabHeight because it fits the buttons to that height, and its ScrollAreaWidth
    // replaces the one set there.
    setTabVerticalAlignment(static_cast<EGUI_ALIGNMENT>(
        in->getAttributeAsEnumeration("TabVerticalAlignment", GUIAlignmentNames)));
}

} // namespace gui
} // namespace viz
