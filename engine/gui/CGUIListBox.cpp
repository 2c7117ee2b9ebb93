/*
 * Keeps rows of text with icons and colours, draws those in view and turns pointer and key input
 * into a selected row. Selected is a row index or -1 for none, and the scroll bar's position is
 * the one record of how far the list is scrolled. Changes to the rows pass through
 * recalculateItemHeight, which keeps the total height and the bar's range in step with them;
 * changes to the selection pass through recalculateScrollPos when the row must come into view. An
 * icon is measured when its row is added or set, so the sprite bank should be set before that.
 */
#include "engine/gui/CGUIListBox.h"

#include "engine/Keycodes.h"
#include "engine/core/vizMath.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/CGUISkin.h"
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

// Indexed by EGUI_LISTBOX_COLOR, so the order must match that enum, as must the label table in
// getSerializationLabels.
const EGUI_DEFAULT_COLOR DefaultColors[EGUI_LBC_COUNT] = {EGDC_BUTTON_TEXT, EGDC_HIGH_LIGHT_TEXT,
                                                          EGDC_ICON, EGDC_ICON_HIGH_LIGHT};

// Lowers only A to Z, so 'B' becomes 'b' while accented letters stay as they are and match only
// themselves.
wchar_t folded(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether text begins with prefix, letters A to Z matching either case.
bool startsWith(const core::stringw& text, const core::stringw& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (u32 i = 0; i < prefix.size(); ++i)
        if (folded(text[i]) != folded(prefix[i]))
            return false;
    return true;
}

// Adding in 64 bits keeps two s32 values from overflowing before the result is brought back to
// s32.
s32 clampedSum(s64 a, s64 b)
{
    return core::s64_to_s32(a + b);
}

} // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                         const core::rect<s32>& rectangle, bool clip, bool drawBack,
                         bool moveOverSelect)
    : IGUIListBox(environment, parent, id, rectangle), Selected(-1), ItemHeight(0),
      TotalItemHeight(0), ItemsIconWidth(0), Font(nullptr), IconBank(nullptr), ScrollBar(nullptr),
      SelectTime(0), Selecting(false), DrawBack(drawBack), MoveOverSelect(moveOverSelect),
      AutoScroll(true), LastKeyTime(0)
{
    const s32 s =
        CGUISkin::sizeOf(Environment ? Environment->getSkin() : nullptr, EGDS_SCROLLBAR_SIZE);
    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    // The bar has to exist before updateAbsolutePosition below, which sets its range and
    // visibility through recalculateItemHeight. It sits along the right edge, s pixels wide.
    ScrollBar =
        new CGUIScrollBar(false, Environment, this, 0, core::rect<s32>(w - s, 0, w, h), !clip);
    ScrollBar->setSubElement(true);
    ScrollBar->setTabStop(false);
    // Three edges follow the lower right corner and the top stays put, so the bar keeps its width
    // and grows in height with the list.
    ScrollBar->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                 EGUIA_LOWERRIGHT);
    ScrollBar->setVisible(false);
    ScrollBar->setPos(0);

    setNoClip(!clip);
    setTabStop(true);
    setTabOrder(-1);
    updateAbsolutePosition();
}

CGUIListBox::~CGUIListBox()
{
    // The reference given back here is the one that came with new in the constructor.
    if (ScrollBar)
        ScrollBar->drop();
    if (Font)
        Font->drop();
    if (IconBank)
        IconBank->drop();
}

const wchar_t* CGUIListBox::getListItem(u32 id) const
{
    // The pointer leads into the row's own string, so it is good only until that row is changed,
    // moved or removed.
    return id < Items.size() ? Items[id].Text.c_str() : nullptr;
}

s32 CGUIListBox::getIcon(u32 index) const
{
    return index < Items.size() ? Items[index].Icon : -1;
}

u32 CGUIListBox::addItem(const wchar_t* text, s32 icon)
{
    SListItem item;
    item.Text = text;
    item.Icon = icon;
    Items.push_back(item);
    // The new row adds to the total height and may be the one that makes the scroll bar appear.
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return Items.size() - 1;
}

s32 CGUIListBox::insertItem(u32 index, const wchar_t* text, s32 icon)
{
    // Past the end appends.
    if (index > Items.size())
        index = Items.size();
    SListItem item;
    item.Text = text;
    item.Icon = icon;
    Items.insert(item, index);
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return static_cast<s32>(index);
}

void CGUIListBox::setItem(u32 index, const wchar_t* text, s32 icon)
{
    if (index >= Items.size())
        return;
    Items[index].Text = text;
    Items[index].Icon = icon;
    recalculateItemHeight();
    recalculateItemWidth(icon);
}

void CGUIListBox::removeItem(u32 index)
{
    if (index >= Items.size())
        return;
    // Selected counts rows, so it must follow the removal: with row 5 selected, removing row 2
    // makes it 4, and removing row 5 itself leaves nothing selected. The parent gets no event for
    // either.
    if (static_cast<s32>(index) == Selected) {
        Selected = -1;
    } else if (Selected > 0 && static_cast<s32>(index) < Selected) {
        --Selected;
        SelectTime = os::Timer::getTime();
    }
    Items.erase(index);
    recalculateItemHeight();
}

void CGUIListBox::swapItems(u32 index1, u32 index2)
{
    if (index1 >= Items.size() || index2 >= Items.size())
        return;
    // Whole rows change places, with text, icon and colours. All rows share one height, so nothing
    // needs recalculating.
    const SListItem dummy = Items[index1];
    Items[index1] = Items[index2];
    Items[index2] = dummy;
}

void CGUIListBox::clear()
{
    Items.clear();
    // The icon column only ever widens while rows come and go; emptying the list is what brings it
    // back to 0.
    ItemsIconWidth = 0;
    Selected = -1;
    if (ScrollBar)
        ScrollBar->setPos(0);
    recalculateItemHeight();
}

void CGUIListBox::setSelected(s32 index)
{
    // An index outside the list clears the selection. No event is sent from here, so a caller that
    // wants the parent told must do so itself.
    Selected = index >= 0 && static_cast<u32>(index) < Items.size() ? index : -1;
    SelectTime = os::Timer::getTime();
    recalculateScrollPos();
}

void CGUIListBox::setSpriteBank(IGUISpriteBank* bank)
{
    hold(IconBank, bank);
}

bool CGUIListBox::inRange(u32 index, EGUI_LISTBOX_COLOR colorType) const
{
    // The kind is checked too because it indexes the fixed OverrideColors array.
    return index < Items.size() && colorType >= 0 && colorType < EGUI_LBC_COUNT;
}

void CGUIListBox::setItemOverrideColor(u32 index, video::SColor color)
{
    for (s32 c = 0; c < EGUI_LBC_COUNT; ++c)
        setItemOverrideColor(index, static_cast<EGUI_LISTBOX_COLOR>(c), color);
}

void CGUIListBox::setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType, video::SColor color)
{
    if (!inRange(index, colorType))
        return;
    Items[index].OverrideColors[colorType].Use = true;
    Items[index].OverrideColors[colorType].Color = color;
}

void CGUIListBox::clearItemOverrideColor(u32 index)
{
    for (s32 c = 0; c < EGUI_LBC_COUNT; ++c)
        clearItemOverrideColor(index, static_cast<EGUI_LISTBOX_COLOR>(c));
}

void CGUIListBox::clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType)
{
    // Only the flag is cleared; the colour stays stored and getItemOverrideColor still returns it.
    if (inRange(index, colorType))
        Items[index].OverrideColors[colorType].Use = false;
}

bool CGUIListBox::hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const
{
    return inRange(index, colorType) && Items[index].OverrideColors[colorType].Use;
}

video::SColor CGUIListBox::getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const
{
    // This returns the stored colour whether or not it is in use; hasItemOverrideColor tells the
    // two cases apart.
    return inRange(index, colorType) ? Items[index].OverrideColors[colorType].Color
                                     : video::SColor(0);
}

video::SColor CGUIListBox::getItemDefaultColor(EGUI_LISTBOX_COLOR colorType) const
{
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    if (!skin || colorType < 0 || colorType >= EGUI_LBC_COUNT)
        return video::SColor(0);
    return skin->getColor(DefaultColors[colorType]);
}

video::SColor CGUIListBox::itemColor(const SListItem& item, EGUI_LISTBOX_COLOR colorType) const
{
    // The kind is not checked here, so callers must pass one below EGUI_LBC_COUNT.
    return item.OverrideColors[colorType].Use ? item.OverrideColors[colorType].Color
                                              : getItemDefaultColor(colorType);
}

bool CGUIListBox::getSerializationLabels(EGUI_LISTBOX_COLOR colorType, core::stringc& useColorLabel,
                                         core::stringc& colorLabel)
{
    // These are only the stems of the keys. Both serializers append the row number, so that row 3
    // uses "UseColText3" and "ColText3". Changing a stem makes attributes saved earlier
    // unreadable.
    static const c8* const Labels[EGUI_LBC_COUNT][2] = {{"UseColText", "ColText"},
                                                        {"UseColTextHl", "ColTextHl"},
                                                        {"UseColIcon", "ColIcon"},
                                                        {"UseColIconHl", "ColIconHl"}};
    if (colorType < 0 || colorType >= EGUI_LBC_COUNT)
        return false;
    useColorLabel = Labels[colorType][0];
    colorLabel = Labels[colorType][1];
    return true;
}

void CGUIListBox::recalculateItemHeight()
{
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    // Without a skin the font and the row height stay as they were.
    IGUIFont* font = skin ? skin->getFont() : Font;
    // The references move only when the skin hands out another font. This makes the method cheap
    // enough for draw to call each time, which is how a changed skin font gets noticed.
    if (font != Font) {
        if (Font)
            Font->drop();
        Font = font;
        ItemHeight = 0;
        if (Font) {
            // A row is the height of "A" plus 4 pixels: a 12 pixel letter gives rows of 16.
            // Without a font the row height stays 0, which other methods test before dividing by
            // it.
            ItemHeight = core::s64_to_s32(static_cast<s64>(Font->getDimension(L"A").Height) + 4);
            Font->grab();
        }
    }
    TotalItemHeight = core::s64_to_s32(static_cast<s64>(ItemHeight) * Items.size());
    const s32 height = AbsoluteRect.getHeight();
    if (ScrollBar) {
        // The range is the part that does not fit: 10 rows of 16 make 160, so a list 100 high can
        // scroll by 60. When all rows fit the difference is zero or less and the bar is hidden.
        ScrollBar->setMax(clampedSum(TotalItemHeight, -static_cast<s64>(height)));
        ScrollBar->setVisible(TotalItemHeight > height);
    }
}

void CGUIListBox::recalculateItemWidth(s32 icon)
{
    if (!IconBank || icon < 0)
        return;
    core::array<SBankSprite>& sprites = IconBank->getSprites();
    // Three lookups must succeed before the width can be read: the sprite, its first frame and
    // that frame's rectangle. If one fails, the column keeps its width. Later frames are not
    // measured.
    if (static_cast<u32>(icon) >= sprites.size() || sprites[icon].Frames.size() == 0)
        return;
    const u32 rect = sprites[icon].Frames[0].rectNumber;
    if (rect >= IconBank->getPositions().size())
        return;
    const s32 width = IconBank->getPositions()[rect].getWidth();
    if (width > ItemsIconWidth)
        ItemsIconWidth = width;
}

void CGUIListBox::recalculateScrollPos()
{
    if (!AutoScroll || !ScrollBar)
        return;
    const s64 height = AbsoluteRect.getHeight();
    const s64 pos = ScrollBar->getPos();
    // The distance from the top of the view to the top of the selected row. Without a selection
    // the target is the total height, just below the last row.
    const s64 d = (Selected == -1 ? static_cast<s64>(TotalItemHeight)
                                  : static_cast<s64>(Selected) * ItemHeight) -
                  pos;
    // A row above the view is brought to the top edge, one below it to the bottom edge, and one
    // fully in view moves nothing. With a height of 100, rows of 16 and position 0, row 9 starts
    // at 144, which is over 84, so the position becomes 144 - 100 + 16 = 60. Row 2 then starts at
    // 32, which is 28 above the view, and the position becomes 32.
    if (d < 0)
        ScrollBar->setPos(clampedSum(pos, d));
    else if (d > height - ItemHeight)
        ScrollBar->setPos(clampedSum(pos, d - height + ItemHeight));
}

void CGUIListBox::selectNew(s32 ypos, bool onlyHover)
{
    const u32 now = os::Timer::getTime();
    const s32 old = Selected;
    // The pointer's offset in the scrolled content, divided by the row height. With the list's top
    // at 50, y at 100 and the position at 60, it is (100 - 50 - 1 + 60) / 16 = 6.
    if (ItemHeight != 0)
        Selected = core::s64_to_s32((static_cast<s64>(ypos) - AbsoluteRect.UpperLeftCorner.Y - 1 +
                                     (ScrollBar ? ScrollBar->getPos() : 0)) /
                                    ItemHeight);
    // The order of the two limits matters: the upper one comes last, so an empty list ends at -1
    // and not at 0.
    if (Selected < 0)
        Selected = 0;
    if (Selected >= static_cast<s32>(Items.size()))
        Selected = static_cast<s32>(Items.size()) - 1;
    recalculateScrollPos();

    // The same row chosen again within 500 milliseconds counts as a double click. After that,
    // choosing it again is reported as a change.
    const EGUI_EVENT_KIND kind = Selected == old && now < SelectTime + 500
                                     ? EGET_LISTBOX_SELECTED_AGAIN
                                     : EGET_LISTBOX_CHANGED;
    // The time is stored after the comparison that needs the old one, and before the event, since
    // the parent may remove this list when it hears of it.
    SelectTime = now;
    if (!onlyHover)
        sendGUIEvent(kind);
}

void CGUIListBox::searchPrefix(wchar_t c)
{
    const u32 now = os::Timer::getTime();
    // Keys less than 500 milliseconds apart build up one prefix; a longer pause starts a new one.
    // Unsigned subtraction keeps the gap right even when the timer wraps round.
    if (now - LastKeyTime < 500) {
        // Repeating a single letter leaves the buffer at that letter, so each press steps on to
        // the next match. With "bar", "bat" and "cat", pressing b again and again alternates
        // between the first two.
        if (!(KeyBuffer.size() == 1 && KeyBuffer[0] == c))
            KeyBuffer += c;
    } else {
        KeyBuffer = L"";
        KeyBuffer += c;
    }
    LastKeyTime = now;

    const s32 start = Selected;
    const s32 count = static_cast<s32>(Items.size());
    // A longer prefix that the selected row still matches keeps the selection: after b has found
    // "bar", a quick a makes "ba" and stays there.
    if (start >= 0 && start < count && KeyBuffer.size() > 1 &&
        startsWith(Items[start].Text, KeyBuffer))
        return;

    // While the button is held or rows are selected by hovering, the choice is still provisional,
    // so the parent is not told.
    const bool tell = !Selecting && !MoveOverSelect;
    // The search starts below the selected row; with none selected, start is -1 and this loop
    // covers the whole list.
    for (s32 current = start + 1; current < count; ++current) {
        if (startsWith(Items[current].Text, KeyBuffer)) {
            if (tell && current != Selected)
                sendGUIEvent(EGET_LISTBOX_CHANGED);
            setSelected(current);
            return;
        }
    }
    // Wraps round to the top and ends with the starting row itself. It is skipped when start is
    // -1, as the first loop has then seen each row.
    for (s32 current = 0; start >= 0 && current <= start && current < count; ++current) {
        if (startsWith(Items[current].Text, KeyBuffer)) {
            if (tell && current != Selected) {
                Selected = current;
                sendGUIEvent(EGET_LISTBOX_CHANGED);
            }
            setSelected(current);
            return;
        }
    }
}

bool CGUIListBox::OnEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT:
        if (event.KeyInput.PressedDown) {
            const s32 count = static_cast<s32>(Items.size());
            const s32 old = Selected;
            // A page is the number of whole rows that fit, so 100 / 16 gives 6. Without a row
            // height it is 0 and the page keys do not move.
            const s32 page = ItemHeight != 0 ? AbsoluteRect.getHeight() / ItemHeight : 0;
            // The new index is worked out in 64 bits, so stepping from any s32 value cannot
            // overflow before it is limited below.
            s64 next = old;
            switch (event.KeyInput.Key) {
            case KEY_UP:
                next = static_cast<s64>(old) - 1;
                break;
            case KEY_DOWN:
                next = static_cast<s64>(old) + 1;
                break;
            case KEY_HOME:
                next = 0;
                break;
            case KEY_END:
                next = count - 1;
                break;
            case KEY_PRIOR:
                next = static_cast<s64>(old) - page;
                break;
            case KEY_NEXT:
                next = static_cast<s64>(old) + page;
                break;
            default:
                if (event.KeyInput.Char == 0)
                    return IGUIElement::OnEvent(event);
                // The parent may remove this list when it hears of the change.
                grab();
                searchPrefix(event.KeyInput.Char);
                drop();
                return true;
            }
            // Limits the index in the same order as selectNew, so an empty list gives -1. With
            // nothing selected, up and down both lead to row 0.
            if (next < 0)
                next = 0;
            if (next >= count)
                next = count - 1;
            Selected = static_cast<s32>(next);
            recalculateScrollPos();
            if (Selected != old && !Selecting && !MoveOverSelect)
                sendGUIEvent(EGET_LISTBOX_CHANGED);
            return true;
        }
        // Reached only on key release, so holding the key down does not repeat the confirmation.
        if (event.KeyInput.Key == KEY_SPACE || event.KeyInput.Key == KEY_RETURN) {
            sendGUIEvent(EGET_LISTBOX_SELECTED_AGAIN);
            return true;
        }
        break;

    case EET_GUI_EVENT:
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST && event.GUIEvent.Caller == this) {
            // Losing focus ends a drag whose button release may never arrive here. The event still
            // goes on to the base class.
            Selecting = false;
        } else if (event.GUIEvent.EventType == EGET_SCROLL_BAR_CHANGED &&
                   event.GUIEvent.Caller == ScrollBar) {
            // Nothing has to be stored, because draw and selectNew read the position from the bar
            // itself. The event stops here.
            return true;
        }
        break;

    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        case EMIE_MOUSE_WHEEL:
            // A wheel value of 1 moves the position by -10 pixels, towards the first row; -1 moves
            // it by 10 towards the end.
            ScrollBar->setPos(
                clampedSum(ScrollBar->getPos(),
                           static_cast<s64>(core::f32_to_s32(event.MouseInput.Wheel)) * -10));
            return true;
        case EMIE_LMOUSE_PRESSED_DOWN:
            // Pressing only begins the drag. The choice is made on release, and releasing outside
            // the list sends no event and leaves the row last reached.
            Selecting = true;
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            Selecting = false;
            if (isPointInside(p))
                selectNew(event.MouseInput.Y, false);
            return true;
        case EMIE_MOUSE_MOVED:
            if ((Selecting || MoveOverSelect) && isPointInside(p)) {
                // Moving selects without an event; the release over the list is what reports the
                // row.
                selectNew(event.MouseInput.Y, true);
                return true;
            }
            break;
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

void CGUIListBox::updateAbsolutePosition()
{
    // The base class must run first, since the bar's range and visibility depend on the new height
    // in AbsoluteRect.
    IGUIElement::updateAbsolutePosition();
    recalculateItemHeight();
}

void CGUIListBox::draw()
{
    if (!IsVisible)
        return;
    recalculateItemHeight();
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    const core::rect<s32>& a = AbsoluteRect;
    // The rows give up the bar's width only while it is shown.
    const s32 right = ScrollBar->isVisible()
                          ? a.LowerRightCorner.X - skin->getSize(EGDS_SCROLLBAR_SIZE)
                          : a.LowerRightCorner.X;
    core::rect<s32> clientClip(a.UpperLeftCorner.X + 1, a.UpperLeftCorner.Y + 1, right,
                               a.LowerRightCorner.Y - 1);
    clientClip.clipAgainst(AbsoluteClippingRect);

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, a,
                           &clientClip);

    const s32 scroll = ScrollBar->getPos();
    // The first row's frame starts above the pane by the scroll position. With the top at 50,
    // position 60 and rows of 16, it runs from -10 to 6, and row 3, from 38 to 54, is the first to
    // be drawn.
    core::rect<s32> frame(a.UpperLeftCorner.X + 1, clampedSum(a.UpperLeftCorner.Y, -scroll), right,
                          clampedSum(static_cast<s64>(a.UpperLeftCorner.Y) + ItemHeight, -scroll));
    const u32 now = os::Timer::getTime();
    for (u32 i = 0; i < Items.size(); ++i) {
        if (frame.LowerRightCorner.Y >= a.UpperLeftCorner.Y &&
            frame.UpperLeftCorner.Y <= a.LowerRightCorner.Y) {
            const bool selected = static_cast<s32>(i) == Selected;
            if (selected)
                skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), frame, &clientClip);

            core::rect<s32> textRect = frame;
            textRect.UpperLeftCorner.X += 3;
            if (Font) {
                if (IconBank && Items[i].Icon > -1) {
                    // The sprite is placed at the middle of the icon column and of the row, so
                    // icons of different widths line up on their centres.
                    const core::position2d<s32> iconPos(
                        textRect.UpperLeftCorner.X + ItemsIconWidth / 2,
                        frame.UpperLeftCorner.Y + frame.getHeight() / 2);
                    IconBank->draw2DSprite(
                        static_cast<u32>(Items[i].Icon), iconPos, &clientClip,
                        itemColor(Items[i], selected ? EGUI_LBC_ICON_HIGHLIGHT : EGUI_LBC_ICON),
                        selected ? SelectTime : 0, selected ? now : 0, false, true);
                }
                // The text moves past the icon column even in rows without an icon, which keeps
                // all texts aligned. With a 16 pixel column it starts 3 + 16 + 3 = 22 pixels into
                // the frame.
                textRect.UpperLeftCorner.X += ItemsIconWidth + 3;
                Font->draw(Items[i].Text.c_str(), textRect,
                           itemColor(Items[i], selected ? EGUI_LBC_TEXT_HIGHLIGHT : EGUI_LBC_TEXT),
                           false, true, &clientClip);
            }
        }
        // The frame moves on for skipped rows too, otherwise the rows after them would be drawn in
        // the wrong place.
        frame.UpperLeftCorner.Y = clampedSum(frame.UpperLeftCorner.Y, ItemHeight);
        frame.LowerRightCorner.Y = clampedSum(frame.LowerRightCorner.Y, ItemHeight);
    }

    IGUIElement::draw();
}

void CGUIListBox::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    IGUIListBox::serializeAttributes(out, options);
    out->addBool("DrawBack", DrawBack);
    out->addBool("MoveOverSelect", MoveOverSelect);
    out->addBool("AutoScroll", AutoScroll);
    out->addInt("ItemCount", static_cast<s32>(Items.size()));
    for (u32 i = 0; i < Items.size(); ++i) {
        // Each row has its own set of keys, ending in its number, such as "text0" for the first.
        core::stringc label("text");
        label += i;
        out->addString(label.c_str(), Items[i].Text.c_str());
        for (s32 c = 0; c < EGUI_LBC_COUNT; ++c) {
            core::stringc useColorLabel, colorLabel;
            getSerializationLabels(static_cast<EGUI_LISTBOX_COLOR>(c), useColorLabel, colorLabel);
            useColorLabel += i;
            colorLabel += i;
            // The flag is written for each kind, the colour only when the flag is set; reading
            // follows the same rule.
            out->addBool(useColorLabel.c_str(), Items[i].OverrideColors[c].Use);
            if (Items[i].OverrideColors[c].Use)
                out->addColor(colorLabel.c_str(), Items[i].OverrideColors[c].Color);
        }
    }
}

void CGUIListBox::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    // Old rows must go first, so that the loaded ones replace them and begin at index 0.
    clear();
    DrawBack = in->getAttributeAsBool("DrawBack");
    MoveOverSelect = in->getAttributeAsBool("MoveOverSelect");
    AutoScroll = in->getAttributeAsBool("AutoScroll");
    IGUIListBox::deserializeAttributes(in, options);

    const s32 count = in->getAttributeAsInt("ItemCount");
    for (s32 i = 0; i < count; ++i) {
        core::stringc label("text");
        label += i;
        // The rows end at the first one the list does not hold.
        if (!in->existsAttribute(label.c_str()))
            break;
        // Rows are added without an icon, so each gets -1. The returned index is used for the
        // colours, while the keys are numbered by i.
        const u32 index = addItem(in->getAttributeAsStringW(label.c_str()).c_str());
        for (s32 c = 0; c < EGUI_LBC_COUNT; ++c) {
            core::stringc useColorLabel, colorLabel;
            getSerializationLabels(static_cast<EGUI_LISTBOX_COLOR>(c), useColorLabel, colorLabel);
            useColorLabel += i;
            colorLabel += i;
            Items[index].OverrideColors[c].Use = in->getAttributeAsBool(useColorLabel.c_str());
            if (Items[index].OverrideColors[c].Use)
                Items[index].OverrideColors[c].Color = in->getAttributeAsColor(colorLabel.c_str());
        }
    }
}

} // namespace gui
} // namespace viz
