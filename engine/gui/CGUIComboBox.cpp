/*
 * Lets the user choose one string from a list: input events move an index, and a static text child
 * mirrors the string at that index. setSelected() changes index and shown text together, while
 * removeItem() just shifts the index when an earlier entry goes. openCloseMenu() builds a list box
 * filled with copies of the strings and tears it down again. Keys and the wheel pass through
 * clampSelection() and sendIfChanged(); a pick in the list arrives as a GUI event, is read back
 * and then reported to the parent.
 */
#include "engine/gui/CGUIComboBox.h"

#include "engine/Keycodes.h"
#include "engine/core/vizMath.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IAttributes.h"

namespace viz
{
namespace gui
{

namespace
{

// Rows of an open drop-down at most.
const u32 DropDownRows = 5;

// Writing and reading both build their keys here, so the two sides agree on the form: entry 2
// becomes "Item2Text".
core::stringc itemKey(s32 i)
{
    core::stringc key("Item");
    key += i;
    key += "Text";
    return key;
}

} // namespace

CGUIComboBox::CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                           const core::rect<s32>& rectangle)
    : IGUIComboBox(environment, parent, id, rectangle), ListButton(nullptr), SelectedText(nullptr),
      ListBox(nullptr), Selected(-1), HasFocus(false), LastFocus(nullptr), HAlign(EGUIA_UPPERLEFT),
      VAlign(EGUIA_CENTER)
{
    IGUISkin* skin = Environment->getSkin();
    const s32 width = CGUISkin::sizeOf(skin, EGDS_WINDOW_BUTTON_WIDTH);
    const s32 w = rectangle.getWidth();
    const s32 h = rectangle.getHeight();

    // The button stays two pixels off the border: a box of 120 by 20 with a button width of 15
    // gives the rectangle 103, 2, 118, 18.
    ListButton =
        Environment->addButton(core::rect<s32>(w - width - 2, 2, w - 2, h - 2), this, -1, L"");
    if (ListButton) {
        if (skin && skin->getSpriteBank()) {
            ListButton->setSpriteBank(skin->getSpriteBank());
            const s32 icon = static_cast<s32>(skin->getIcon(EGDI_CURSOR_DOWN));
            const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
            ListButton->setSprite(EGBS_BUTTON_UP, icon, color, false);
            ListButton->setSprite(EGBS_BUTTON_DOWN, icon, color, false);
        }
        // Left and right edges both follow the box's right edge, so the button keeps its width and
        // its place at the end on resizing; top and bottom follow separate edges and stretch it
        // with the height.
        ListButton->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                      EGUIA_LOWERRIGHT);
        ListButton->setSubElement(true);
        ListButton->setTabStop(false);
    }

    // The text ends where the button begins, 120 - 15 - 2 = 103 in the example above; a button
    // that could not be made counts as width 0.
    const s32 buttonWidth = ListButton ? ListButton->getAbsoluteRect().getWidth() : 0;
    SelectedText =
        Environment->addStaticText(L"",
                                   core::rect<s32>(2, 2, RelativeRect.getWidth() - buttonWidth - 2,
                                                   RelativeRect.getHeight() - 2),
                                   false, false, this, -1, false);
    if (SelectedText) {
        SelectedText->setSubElement(true);
        SelectedText->setEdgeAlignments(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                        EGUIA_LOWERRIGHT);
        SelectedText->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_CENTER);
        SelectedText->enableOverrideColor(true);
    }

    setNoClip(true);
    setTabStop(true);
    setTabOrder(-1);
}

const wchar_t* CGUIComboBox::getText() const
{
    return Selected >= 0 ? getItem(static_cast<u32>(Selected)) : nullptr;
}

const wchar_t* CGUIComboBox::getItem(u32 idx) const
{
    return idx < Items.size() ? Items[idx].c_str() : nullptr;
}

// Returns the new entry's index. While nothing is selected the first entry gets selected, which
// has to follow push_back() because setSelected() refuses an index outside the list. No event is
// sent.
u32 CGUIComboBox::addItem(const wchar_t* text)
{
    Items.push_back(core::stringw(text));
    if (Selected == -1)
        setSelected(0);
    return Items.size() - 1;
}

// The selection is settled before the erase, while idx still means the old position. With entry 3
// selected, removing entry 1 leaves 2 selected and the same text showing; removing entry 3 itself
// clears the selection instead of moving to a neighbour.
void CGUIComboBox::removeItem(u32 idx)
{
    if (idx >= Items.size())
        return;
    if (static_cast<s32>(idx) == Selected)
        setSelected(-1);
    else if (static_cast<s32>(idx) < Selected)
        --Selected;
    Items.erase(idx);
}

void CGUIComboBox::clear()
{
    Items.clear();
    setSelected(-1);
}

// Accepts -1 for no selection and otherwise ignores an index outside the list, leaving the old one
// in place. It sends no event and does not touch an open drop-down; telling the parent is left to
// the caller.
void CGUIComboBox::setSelected(s32 idx)
{
    if (idx < -1 || idx >= static_cast<s32>(Items.size()))
        return;
    Selected = idx;
    if (SelectedText)
        SelectedText->setText(Selected == -1 ? L"" : Items[Selected].c_str());
}

// The fields keep the values for serializeAttributes(), since the text child may be absent.
void CGUIComboBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    HAlign = horizontal;
    VAlign = vertical;
    if (SelectedText)
        SelectedText->setTextAlignment(horizontal, vertical);
}

// Turns "none" into the first entry. On an empty list setSelected(0) is refused and the selection
// stays -1.
void CGUIComboBox::clampSelection()
{
    if (Selected < 0)
        setSelected(0);
    if (Selected >= static_cast<s32>(Items.size()))
        setSelected(static_cast<s32>(Items.size()) - 1);
}

void CGUIComboBox::sendIfChanged(s32 old)
{
    if (Selected != old)
        sendGUIEvent(EGET_COMBO_BOX_CHANGED);
}

// Toggles the drop-down, with ListBox as the state: null means closed.
void CGUIComboBox::openCloseMenu()
{
    if (ListBox) {
        // Focus moves here while ListBox is still set; handleEvent() leaves the drop-down alone
        // when this box is the receiver, so closing does not start a second time.
        Environment->setFocus(this);
        IGUIListBox* dropDown = ListBox;
        // The field is cleared before remove(), which may release the list box, so a nested call
        // already finds the menu closed.
        ListBox = nullptr;
        dropDown->remove();
        return;
    }

    if (Parent)
        Parent->bringToFront(this);

    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin ? skin->getFont() : nullptr;
    // No entries still give one row, 3 give three and 12 give five.
    s64 rows = Items.size() < DropDownRows ? Items.size() : DropDownRows;
    if (rows == 0)
        rows = 1;
    // Each row is the font's height plus 4: three rows at height 14 make 54 pixels. The sum stays
    // in 64 bits until the rectangle is built.
    const s64 h = font ? rows * (static_cast<s64>(font->getDimension(L"A").Height) + 4) : rows;
    const s32 aw = AbsoluteRect.getWidth();
    const s32 ah = AbsoluteRect.getHeight();

    ListBox =
        new CGUIListBox(Environment, this, -1, core::rect<s32>(0, ah, aw, core::s64_to_s32(ah + h)),
                        false, true, true);
    ListBox->setSubElement(true);
    // The child list keeps the drop-down alive from here on, so the reference from new is given
    // back.
    ListBox->drop();
    for (u32 i = 0; i < Items.size(); ++i)
        ListBox->addItem(Items[i].c_str());
    // The list received copies of the strings, so entries added or removed while it is open do not
    // show up in it.
    ListBox->setSelected(Selected);
    Environment->setFocus(ListBox);
}

bool CGUIComboBox::OnEvent(const SEvent& event)
{
    // The parent may remove this box when it hears of a change.
    grab();
    const bool taken = handleEvent(event);
    // This may destroy the box, so the answer waits in a local and no member is used afterwards.
    drop();
    return taken;
}

// Returns true for an event used up here; the rest goes on to IGUIElement::OnEvent(), as does
// everything while the box is disabled.
bool CGUIComboBox::handleEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT: {
        const bool pressed = event.KeyInput.PressedDown;
        if (ListBox && pressed && event.KeyInput.Key == KEY_ESCAPE) {
            openCloseMenu();
            return true;
        }
        // The menu toggles on release, but the press is used up as well so that it does not travel
        // on.
        if (event.KeyInput.Key == KEY_SPACE || event.KeyInput.Key == KEY_RETURN) {
            if (!pressed)
                openCloseMenu();
            if (ListButton)
                ListButton->setPressed(ListBox == nullptr);
            return true;
        }
        if (!pressed)
            break;
        const s32 old = Selected;
        const s32 last = static_cast<s32>(Items.size()) - 1;
        bool absorb = true;
        switch (event.KeyInput.Key) {
        case KEY_DOWN:
            setSelected(Selected + 1);
            break;
        case KEY_UP:
            setSelected(Selected - 1);
            break;
        case KEY_HOME:
        case KEY_PRIOR:
            setSelected(0);
            break;
        case KEY_END:
        case KEY_NEXT:
            setSelected(last);
            break;
        default:
            absorb = false;
            break;
        }
        // Moving up from entry 0 selects -1 for a moment and is put back to 0 here, so
        // sendIfChanged() sees no change and stays silent. From no selection, up asks for -2, is
        // refused and ends on 0.
        clampSelection();
        sendIfChanged(old);
        if (absorb)
            return true;
        break;
    }

    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (ListBox && ListBox->isPointInside(p))
                ListBox->OnEvent(event);
            return true;
        case EMIE_LMOUSE_LEFT_UP: {
            if (ListBox && ListBox->getAbsoluteRect().isPointInside(p)) {
                // A pick in the drop-down closes, and so removes, it meanwhile.
                IGUIListBox* dropDown = ListBox;
                // The extra reference keeps the list valid until its own OnEvent() has returned.
                dropDown->grab();
                const bool taken = dropDown->OnEvent(event);
                dropDown->drop();
                if (taken)
                    return true;
            }
            openCloseMenu();
            return true;
        }
        case EMIE_MOUSE_WHEEL: {
            const s32 old = Selected;
            // A negative wheel value moves towards the end. At the last of three entries, index 3
            // is refused and no event goes out. The event still reaches the base class.
            setSelected(event.MouseInput.Wheel < 0 ? Selected + 1 : Selected - 1);
            clampSelection();
            sendIfChanged(old);
            break;
        }
        default:
            break;
        }
        break;
    }

    case EET_GUI_EVENT:
        switch (event.GUIEvent.EventType) {
        case EGET_ELEMENT_FOCUS_LOST: {
            const IGUIElement* receiver = event.GUIEvent.Element;
            // Closes the drop-down when focus leaves it for something outside this box. The button
            // is exempt because its click toggles the menu: closing here first would make that
            // click open it again.
            if (ListBox &&
                (Environment->hasFocus(ListBox) || ListBox->isMyChild(event.GUIEvent.Caller)) &&
                receiver != this && receiver != ListButton && receiver != ListBox &&
                !ListBox->isMyChild(receiver))
                openCloseMenu();
            break;
        }
        case EGET_BUTTON_CLICKED:
            if (event.GUIEvent.Caller == ListButton) {
                openCloseMenu();
                return true;
            }
            break;
        case EGET_LISTBOX_CHANGED:
        case EGET_LISTBOX_SELECTED_AGAIN:
            if (ListBox && event.GUIEvent.Caller == ListBox) {
                // The pick has to be read before openCloseMenu() gives up the list box.
                setSelected(ListBox->getSelected());
                if (Selected < 0 || Selected >= static_cast<s32>(Items.size()))
                    setSelected(-1);
                openCloseMenu();
                // Sent without comparing, so picking the entry already selected is reported too.
                // It comes last because the parent may react by removing this box.
                sendGUIEvent(EGET_COMBO_BOX_CHANGED);
            }
            return true;
        default:
            break;
        }
        break;

    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIComboBox::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    IGUIElement* focus = Environment->getFocus();
    // Colours are refreshed when the focus has moved since the last drawing. LastFocus is compared
    // as an address and never dereferenced, so it needs no reference.
    if (focus != LastFocus) {
        HasFocus = focus == this || isMyChild(focus);
        LastFocus = focus;
        if (SelectedText) {
            SelectedText->setBackgroundColor(skin->getColor(EGDC_HIGH_LIGHT));
            SelectedText->setDrawBackground(HasFocus);
            SelectedText->setOverrideColor(
                skin->getColor(HasFocus ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
        }
    }

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, true, AbsoluteRect,
                           &AbsoluteClippingRect);
    IGUIElement::draw();
}

void CGUIComboBox::serializeAttributes(io::IAttributes* out,
                                       io::SAttributeReadWriteOptions* options) const
{
    IGUIComboBox::serializeAttributes(out, options);
    out->addEnum("HTextAlign", HAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", VAlign, GUIAlignmentNames);
    out->addInt("Selected", Selected);
    out->addInt("ItemCount", static_cast<s32>(Items.size()));
    for (u32 i = 0; i < Items.size(); ++i)
        out->addString(itemKey(static_cast<s32>(i)).c_str(), Items[i].c_str());
}

// Replaces the entries held so far. The first addItem() selects entry 0, so the stored selection
// is applied last; a stored index outside the list is ignored and entry 0 stays selected.
void CGUIComboBox::deserializeAttributes(io::IAttributes* in,
                                         io::SAttributeReadWriteOptions* options)
{
    IGUIComboBox::deserializeAttributes(in, options);
    setTextAlignment(
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("HTextAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(
            in->getAttributeAsEnumeration("VTextAlign", GUIAlignmentNames)));
    clear();
    const s32 count = in->getAttributeAsInt("ItemCount");
    for (s32 i = 0; i < count; ++i) {
        const core::stringc key = itemKey(i);
        // The entries end at the first one the list does not hold.
        if (!in->existsAttribute(key.c_str()))
            break;
        addItem(in->getAttributeAsStringW(key.c_str()).c_str());
    }
    setSelected(in->getAttributeAsInt("Selected"));
}

} // namespace gui
} // namespace viz
