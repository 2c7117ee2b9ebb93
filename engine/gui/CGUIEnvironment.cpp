/*
 * Runs the GUI as a tree of elements whose root is the environment itself. Input enters at
 * postEventFromUser, which updates the hovered element, moves the focus and hands the event to the
 * focused or hovered element; events that end up in the root's OnEvent may go on to the user's
 * receiver. drawAll fits the root to the screen, draws the tree and then gives the tool tip its
 * chance to appear. Saving walks the tree into XML, and loading turns that XML back into elements
 * through the registered factories. Focus, hover, tool tip, skin, fonts and banks are held by
 * reference count, so code that replaces one must balance grab and drop.
 */
#include "engine/gui/CGUIEnvironment.h"

#include "engine/IEventReceiver.h"
#include "engine/IOSOperator.h"
#include "engine/Keycodes.h"
#include "engine/SEvent.h"
#include "engine/core/vizMath.h"
#include "engine/gui/BuiltInFont.h"
#include "engine/gui/CDefaultGUIElementFactory.h"
#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUICheckBox.h"
#include "engine/gui/CGUIColorSelectDialog.h"
#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/CGUIContextMenu.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/CGUIFont.h"
#include "engine/gui/CGUIImage.h"
#include "engine/gui/CGUIInOutFader.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUIMenu.h"
#include "engine/gui/CGUIMeshViewer.h"
#include "engine/gui/CGUIMessageBox.h"
#include "engine/gui/CGUIModalScreen.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/CGUISkin.h"
#include "engine/gui/CGUISpinBox.h"
#include "engine/gui/CGUISpriteBank.h"
#include "engine/gui/CGUIStaticText.h"
#include "engine/gui/CGUITab.h"
#include "engine/gui/CGUITabControl.h"
#include "engine/gui/CGUITable.h"
#include "engine/gui/CGUIToolBar.h"
#include "engine/gui/CGUIWindow.h"
#include "engine/gui/GUIPlacement.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUICheckBox.h"
#include "engine/gui/IGUIColorSelectDialog.h"
#include "engine/gui/IGUIComboBox.h"
#include "engine/gui/IGUIContextMenu.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIFileOpenDialog.h"
#include "engine/gui/IGUIImage.h"
#include "engine/gui/IGUIInOutFader.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIMeshViewer.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISpinBox.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/gui/IGUITab.h"
#include "engine/gui/IGUITabControl.h"
#include "engine/gui/IGUITable.h"
#include "engine/gui/IGUIToolBar.h"
#include "engine/gui/IGUIWindow.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IXMLWriter.h"
#include "engine/os.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

// The writer and the reader share these names. Changing one makes GUI files saved earlier
// unreadable, because readGUIElement recognises elements by exact comparison with them.
const wchar_t* const GUIEnvironmentTag = L"viz_gui";
const wchar_t* const GUIElementTag = L"element";
const wchar_t* const GUIElementTypeAttribute = L"type";

// Saved GUIs nest elements no deeper than this; deeper content is skipped so
// that a hostile file cannot exhaust the stack.
const u32 MaxElementDepth = 64;

// Time added to the tool-tip start on a change of hover.
const u32 ToolTipHoverPenalty = 500;

// Without a driver the rectangle is empty, so an environment can be built with no screen behind
// it.
core::rect<s32> screenRect(video::IVideoDriver* driver)
{
    if (!driver)
        return core::rect<s32>(0, 0, 0, 0);
    const core::dimension2d<s32>& size = driver->getScreenSize();
    return core::rect<s32>(0, 0, size.Width, size.Height);
}

// Both tags open a nesting level, so readGUIElement and skipElement have to count the same pair
// when they look for the end of an element.
bool isElementTag(const wchar_t* name)
{
    const core::stringw n(name);
    return n == GUIElementTag || n == GUIEnvironmentTag;
}

// Passes every write on and remembers whether one came up short, since the
// XML writer does not report it.
class CCheckedWriteFile : public io::IWriteFile
{
public:
    // The wrapper holds its own reference, so the target outlives it even when the XML writer is
    // what releases the wrapper last.
    explicit CCheckedWriteFile(io::IWriteFile* target) : Target(target) { Target->grab(); }
    ~CCheckedWriteFile() override { Target->drop(); }

    s32 write(const void* buffer, u32 count) override
    {
        const s32 written = Target->write(buffer, count);
        // The sign is tested first because a negative result would turn into a huge number in the
        // cast. A request for 100 bytes that stores 60 sets the flag just as a result of -1 does.
        if (written < 0 || static_cast<u32>(written) != count)
            ShortWrite = true;
        return written;
    }
    bool seek(s32 position, bool relative) override { return Target->seek(position, relative); }
    s32 getPos() const override { return Target->getPos(); }
    const c8* getFileName() const override { return Target->getFileName(); }

    // Set by a failed write and not cleared by later good ones, so one look after the last write
    // tells whether the whole output arrived.
    bool ShortWrite = false;

private:
    io::IWriteFile* Target;
};

} // namespace

// The steps depend on each other: the font has to be loaded before createSkin, which hands it to
// the skin. The base class gets a null environment here, and the Environment field is pointed at
// this object at the end. The rectangle is computed from the driver parameter because the Driver
// member is not yet set when the base is built.
CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op)
    : IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, screenRect(driver)), Driver(driver),
      Hovered(nullptr), Focus(nullptr), LastHoveredMousePos(0, 0), CurrentSkin(nullptr),
      FileSystem(fs), UserReceiver(nullptr), Operator(op)
{
    if (Driver)
        Driver->grab();
    if (FileSystem)
        FileSystem->grab();
    if (Operator)
        Operator->grab();

    // Registered first, so the default factory has index 0, which getDefaultGUIElementFactory
    // relies on. The list takes its own reference and the one from new is given back.
    IGUIElementFactory* factory = new CDefaultGUIElementFactory(this);
    registerGUIElementFactory(factory);
    factory->drop();

    loadBuiltInFont();

    IGUISkin* skin = createSkin(EGST_WINDOWS_METALLIC);
    setSkin(skin);
    // setSkin has grabbed the skin, so this leaves CurrentSkin as its holder.
    skin->drop();

    ToolTip.LaunchTime = 0;
    ToolTip.Delay = 1000;
    ToolTip.Element = nullptr;
    Environment = this;
    setTabGroup(true);
}

// Gives back the references the environment took, and clears the single pointers as it goes. No
// focus or hover notices are sent from here.
CGUIEnvironment::~CGUIEnvironment()
{
    // The environment can be its own hovered element, and updateHoveredElement takes no reference
    // in that case, so none may be dropped.
    if (Hovered && Hovered != this)
        Hovered->drop();
    Hovered = nullptr;
    if (Driver)
        Driver->drop();
    Driver = nullptr;
    if (Focus)
        Focus->drop();
    Focus = nullptr;
    if (ToolTip.Element)
        ToolTip.Element->drop();
    ToolTip.Element = nullptr;
    if (FileSystem)
        FileSystem->drop();
    FileSystem = nullptr;
    if (Operator)
        Operator->drop();
    Operator = nullptr;
    if (CurrentSkin)
        CurrentSkin->drop();
    CurrentSkin = nullptr;

    for (u32 i = 0; i < Banks.size(); ++i)
        if (Banks[i].Item)
            Banks[i].Item->drop();
    // Fonts enter this list only after they have loaded, so an item here is not null.
    for (u32 i = 0; i < Fonts.size(); ++i)
        Fonts[i].Item->drop();
    for (u32 i = 0; i < GUIElementFactoryList.size(); ++i)
        GUIElementFactoryList[i]->drop();
}

// On success the reference from new passes to the Fonts list, which is why the font is dropped
// only on failure. After a failure the list stays empty, getBuiltInFont returns null and the skin
// is created without a font.
void CGUIEnvironment::loadBuiltInFont()
{
    io::IReadFile* file =
        io::createMemoryReadFile(const_cast<u8*>(BuiltInFontData),
                                 static_cast<s32>(BuiltInFontDataSize), "#DefaultFont", false);
    CGUIFont* font = new CGUIFont(this, "#DefaultFont");
    if (font->load(file)) {
        // The icons' characters are letters in names (Ć, č): text shows the
        // dotted cell for them, never an icon.
        font->mapCharacters(static_cast<wchar_t>(BuiltInFontFirstIcon),
                            static_cast<wchar_t>(BuiltInFontLastIcon),
                            static_cast<wchar_t>(BuiltInFontMarkCharacter));
        Fonts.push_back(SNamed<IGUIFont>{"#DefaultFont", font});
    } else {
        os::Printer::log("Error: Could not load built-in Font. Did you compile without the BMP "
                         "loader?",
                         ELL_ERROR);
        font->drop();
    }
    if (file)
        file->drop();
}

// Drawing ----------------------------------------------------------------------

void CGUIEnvironment::drawAll()
{
    if (Driver) {
        // The size is compared on every draw, so a resized screen needs no separate notice. For a
        // change from 800x600 to 1024x768 the corner moves to (1024, 768), and the next draw finds
        // nothing to do.
        const core::dimension2d<s32> dim = drawnScreenSize(*Driver);
        if (AbsoluteRect.LowerRightCorner.X != dim.Width ||
            AbsoluteRect.LowerRightCorner.Y != dim.Height) {
            // The rectangles are brought to the new size before updateAbsolutePosition, which
            // works from them.
            DesiredRect.LowerRightCorner = core::position2d<s32>(dim.Width, dim.Height);
            AbsoluteClippingRect = DesiredRect;
            AbsoluteRect = DesiredRect;
            updateAbsolutePosition();
        }
    }
    // Elements added since the tip appeared would otherwise come after it in the drawing order.
    if (ToolTip.Element)
        bringToFront(ToolTip.Element);
    draw();
    // Called after the drawing, so a tool tip created here is first seen in the next frame.
    OnPostRender(os::Timer::getTime());
}

void CGUIEnvironment::OnPostRender(u32 time)
{
    // Unsigned difference, so the delay still counts across the clock's 32-bit wrap.
    const u32 elapsed = time - ToolTip.LaunchTime;
    // With a delay of 1000, a launch time of 4294967000 and a time of 704, the difference is 296 +
    // 704 = 1000 and the tip is due. The remaining tests are what showToolTip relies on: a hovered
    // element other than the root, a text, a skin and a tool-tip font, and no tip already showing.
    if (elapsed >= ToolTip.Delay && Hovered && Hovered != this && !ToolTip.Element &&
        Hovered->getToolTipText().size() && CurrentSkin && CurrentSkin->getFont(EGDF_TOOLTIP))
        showToolTip();

    // Comes after the tool-tip step, so hiding the root stops the children's post-render calls but
    // not the tip's creation.
    if (!isVisible())
        return;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->OnPostRender(time);
}

// Sizes a box for the hovered element's text, places it just above the pointer, moves it inside
// the root if it fits there, and adds it as a static text. Call it only under the conditions
// OnPostRender checks, since Hovered, the skin and the font are used without a test.
void CGUIEnvironment::showToolTip()
{
    IGUIFont* font = CurrentSkin->getFont(EGDF_TOOLTIP);
    const core::dimension2d<s32> dim = font->getDimension(Hovered->getToolTipText().c_str());
    const s32 dx = CurrentSkin->getSize(EGDS_TEXT_DISTANCE_X);
    const s32 dy = CurrentSkin->getSize(EGDS_TEXT_DISTANCE_Y);
    // Pointer positions come from outside: the box is placed in 64 bits.
    const s64 w = static_cast<s64>(dim.Width) + 2 * static_cast<s64>(dx);
    const s64 h = static_cast<s64>(dim.Height) + 2 * static_cast<s64>(dy);
    s64 left = LastHoveredMousePos.X;
    // The bottom edge is top + h - 1, so the box ends two pixels above the pointer. For a pointer
    // at Y 300 and h of 20, top is 279 and bottom is 298.
    s64 top = static_cast<s64>(LastHoveredMousePos.Y) - 1 - h;
    const core::rect<s32>& root = AbsoluteRect;
    // A box larger than the root is left where it is, as no shift could make it fit. Otherwise it
    // is pushed in from each side: in a root 800 wide, a box 100 wide with the pointer at X 780
    // starts at 700, and a top of -16 becomes 0.
    if (w <= root.getWidth() && h - 1 <= root.getHeight()) {
        if (left + w > root.LowerRightCorner.X)
            left = root.LowerRightCorner.X - w;
        if (top + h - 1 > root.LowerRightCorner.Y)
            top = root.LowerRightCorner.Y - (h - 1);
        if (left < root.UpperLeftCorner.X)
            left = root.UpperLeftCorner.X;
        if (top < root.UpperLeftCorner.Y)
            top = root.UpperLeftCorner.Y;
    }
    const core::rect<s32> pos(core::s64_to_s32(left), core::s64_to_s32(top),
                              core::s64_to_s32(left + w), core::s64_to_s32(top + h - 1));

    IGUIStaticText* tip =
        addStaticText(Hovered->getToolTipText().c_str(), pos, true, true, this, -1, true);
    if (!tip)
        return;
    tip->setOverrideColor(CurrentSkin->getColor(EGDC_TOOLTIP));
    tip->setBackgroundColor(CurrentSkin->getColor(EGDC_TOOLTIP_BACKGROUND));
    tip->setOverrideFont(font);
    // writeGUIElement passes over sub-elements among a node's children, so a tip that is showing
    // does not end up in a saved GUI.
    tip->setSubElement(true);
    // addStaticText has given up its own reference, so ToolTip.Element needs this one.
    // removeToolTipOnHoverChange or the destructor gives it back.
    tip->grab();
    ToolTip.Element = tip;

    // The first height came from the font's measure of the text. The element wraps its text, so
    // its real height is known only now: a top of 279 with a text height of 32 moves the bottom to
    // 311.
    core::rect<s32> fitted = tip->getRelativeRect();
    fitted.LowerRightCorner.Y = fitted.UpperLeftCorner.Y + tip->getTextHeight();
    tip->setDesiredRect(fitted);
}

void CGUIEnvironment::removeToolTipOnHoverChange()
{
    if (ToolTip.Element) {
        // The order matters: remove takes the tip out of the tree while our reference still keeps
        // it alive, and only then is that reference dropped.
        ToolTip.Element->remove();
        ToolTip.Element->drop();
        ToolTip.Element = nullptr;
        // The launch time moves by a fixed step rather than to the present, so the next tip comes
        // quickly. With a launch time of 5000 and a tip removed at 8000, the new value is 5500;
        // 2500 ms have then passed, more than the delay of 1000, and the next element's tip is due
        // at once.
        ToolTip.LaunchTime += ToolTipHoverPenalty;
        return;
    }
    const u32 now = os::Timer::getTime();
    const u32 elapsed = now - ToolTip.LaunchTime;
    if (ToolTip.LaunchTime > elapsed)
        ToolTip.LaunchTime += ToolTipHoverPenalty;
    else
        ToolTip.LaunchTime = now;
}

// Focus, hover and input -----------------------------------------------------

bool CGUIEnvironment::notify(IGUIElement* target, EGUI_EVENT_KIND kind, IGUIElement* other)
{
    // Takes no reference on the target, so the caller must keep it alive during the call. The
    // result is the target's answer, which the focus methods read as a refusal.
    return target->OnEvent(guiEvent(target, other, kind));
}

// The handler may remove the element from the tree, for example when a button closes its own
// window. The extra reference keeps the object alive until its OnEvent has returned.
bool CGUIEnvironment::deliver(IGUIElement* element, const SEvent& event)
{
    element->grab();
    const bool absorbed = element->OnEvent(event);
    element->drop();
    return absorbed;
}

// Returns true only when the focus has changed. The old holder is asked first and then the new
// one; either can refuse by absorbing its event, and Focus is not reassigned here in that case.
bool CGUIEnvironment::setFocus(IGUIElement* element)
{
    if (Focus == element)
        return false;
    // The root does not hold the focus. Asking for it means that nobody has the focus, and this
    // also avoids a reference from the environment to itself.
    if (element == this)
        element = nullptr;
    // Taken before any handler runs, because the old holder's reaction could remove the new
    // element. Each refusal below has to give it back.
    if (element)
        element->grab();

    if (Focus) {
        IGUIElement* old = Focus;
        // The handler may call back into the environment and clear Focus, which would drop its
        // reference while the element is still running.
        old->grab();
        const bool refused = notify(old, EGET_ELEMENT_FOCUS_LOST, element);
        old->drop();
        if (refused) {
            if (element)
                element->drop();
            return false;
        }
    }
    // Focus is read again here, as the old holder's handler may have changed it.
    if (element && notify(element, EGET_ELEMENT_FOCUSED, Focus)) {
        element->drop();
        return false;
    }

    // The old reference goes only after both elements have agreed. The one taken on entry is kept
    // and becomes the reference that Focus holds.
    if (Focus)
        Focus->drop();
    Focus = element;
    return true;
}

// Returns true when no element has the focus afterwards, which includes the case where none had it
// before. A focused element that is passed in can keep the focus by absorbing the event, and the
// result is then false.
bool CGUIEnvironment::removeFocus(IGUIElement* element)
{
    if (!Focus)
        return true;
    if (Focus == element) {
        IGUIElement* old = Focus;
        old->grab();
        const bool refused = notify(old, EGET_ELEMENT_FOCUS_LOST, nullptr);
        old->drop();
        if (refused)
            return false;
    }
    // Tested again because the handler may have cleared the focus itself; dropping it twice would
    // upset the count.
    if (Focus) {
        Focus->drop();
        Focus = nullptr;
    }
    return true;
}

// Finds the element under the pointer, swaps the references and sends the left and hovered
// notices. The position is stored even when the element stays the same, since showToolTip places
// the tip by it.
void CGUIEnvironment::updateHoveredElement(core::position2d<s32> mousePos)
{
    IGUIElement* lastHovered = Hovered;
    LastHoveredMousePos = mousePos;
    Hovered = getElementFromPoint(mousePos);

    if (Hovered) {
        // The new reference is taken before the old one is dropped, so an element that stays
        // hovered does not reach a count of zero in between. The root is left out, as it would
        // otherwise keep itself alive.
        if (Hovered != this)
            Hovered->grab();
        if (Hovered != lastHovered) {
            if (lastHovered)
                notify(lastHovered, EGET_ELEMENT_LEFT, nullptr);
            removeToolTipOnHoverChange();
            // The handlers just called may have emptied Hovered, for instance through clear().
            if (Hovered)
                notify(Hovered, EGET_ELEMENT_HOVERED, nullptr);
        }
    }
    // The reference from the previous call is held until here, so the old element could still be
    // notified safely after leaving the tree.
    if (lastHovered && lastHovered != this)
        lastHovered->drop();
}

// Finds where the Tab key leads. With group set the search runs over the whole environment from
// the focused group's tab order; otherwise it stays in the focused element's tab group and starts
// at that element's order. A focus that is itself a tab group leaves the order at -1.
IGUIElement* CGUIEnvironment::getNextElement(bool reverse, bool group)
{
    IGUIElement* startPos = Focus ? Focus->getTabGroup() : nullptr;
    s32 startOrder = -1;
    if (group && startPos) {
        startOrder = startPos->getTabOrder();
    } else if (!group && Focus && !Focus->isTabGroup()) {
        startOrder = Focus->getTabOrder();
        // An element without a tab order of its own uses the nearest ancestor's. A focused part
        // with order -1 inside an element of order 3 continues from 3.
        for (IGUIElement* e = Focus; startOrder == -1 && e->getParent();) {
            e = e->getParent();
            startOrder = e->getTabOrder();
        }
    }
    if (group || !startPos)
        startPos = this;

    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    startPos->getNextElement(startOrder, reverse, group, first, closest);
    // The closest match takes precedence; first is the fallback when nothing follows the starting
    // order.
    if (closest)
        return closest;
    if (first)
        return first;
    // setFocus turns the environment into no focus, so a group search that finds nothing leads to
    // the focus being cleared.
    return group ? this : nullptr;
}

// Entry point for raw input. True means that the GUI has used the event; false leaves it to the
// caller.
bool CGUIEnvironment::postEventFromUser(const SEvent& event)
{
    switch (event.EventType) {
    case EET_MOUSE_INPUT_EVENT: {
        // Has to come first, because the press below gives the focus to whatever lies under the
        // pointer now.
        updateHoveredElement(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y));
        // A press on the root itself reaches setFocus as well and clears the focus.
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN &&
            ((Hovered && Hovered != Focus) || !Focus))
            setFocus(Hovered);
        if (Focus && deliver(Focus, event))
            return true;
        // Focus is read again because the handler may have given it up. While some element still
        // holds it, the hovered one does not get the event; it is the receiver only when nobody
        // has the focus.
        if (Focus)
            return false;
        return Hovered ? deliver(Hovered, event) : false;
    }
    case EET_KEY_INPUT_EVENT: {
        // Shift reverses the direction and Control moves between tab groups. If the focus cannot
        // move, the Tab key goes on to the focused element like any other key.
        if (event.KeyInput.PressedDown && event.KeyInput.Key == KEY_TAB) {
            IGUIElement* next = getNextElement(event.KeyInput.Shift, event.KeyInput.Control);
            if (next && next != Focus && setFocus(next))
                return true;
        }
        return Focus ? deliver(Focus, event) : false;
    }
    default:
        return false;
    }
}

// The root's own handler, which passes on to the user's receiver what the tests below let through.
bool CGUIEnvironment::OnEvent(const SEvent& event)
{
    if (!UserReceiver)
        return false;
    // Raw input is not repeated to the receiver. The false travels back through postEventFromUser
    // and tells its caller that the event was not used.
    if (event.EventType == EET_MOUSE_INPUT_EVENT || event.EventType == EET_KEY_INPUT_EVENT)
        return false;
    // GUI events that name the environment as their caller, such as notices about itself, are kept
    // from the receiver.
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
        return false;
    return UserReceiver->OnEvent(event);
}

// Empties the tree without asking or notifying the focused or hovered element. Both references are
// given up first, so that neither field still points to an element that has left the tree.
void CGUIEnvironment::clear()
{
    if (Focus) {
        Focus->drop();
        Focus = nullptr;
    }
    if (Hovered && Hovered != this)
        Hovered->drop();
    Hovered = nullptr;
    // The list is read anew on each turn because remove() takes the element out of Children; a
    // stored index or size would be out of date.
    while (!Children.empty())
        Children.getLast()->remove();
}

// Skins, elements by key, fonts and banks ------------------------------------

void CGUIEnvironment::setSkin(IGUISkin* skin)
{
    // Setting the same skin again changes nothing. Null is accepted and leaves the GUI without a
    // skin, in which case addMessageBox returns null and tool tips do not appear.
    if (CurrentSkin == skin)
        return;
    if (skin)
        skin->grab();
    if (CurrentSkin)
        CurrentSkin->drop();
    CurrentSkin = skin;
}

// The caller owns the returned skin and has to drop it once setSkin has taken its own reference.
IGUISkin* CGUIEnvironment::createSkin(EGUI_SKIN_TYPE type)
{
    IGUISkin* skin = new CGUISkin(type, Driver);
    IGUIFont* builtIn = getBuiltInFont();
    skin->setFont(builtIn);
    // The type test makes the cast valid, since only a bitmap font is used as a source of a sprite
    // bank. Without one the skin gets no bank here.
    if (builtIn && builtIn->getType() == EGFK_BITMAP)
        skin->setSpriteBank(static_cast<IGUIFontBitmap*>(builtIn)->getSpriteBank());
    return skin;
}

// Searches depth first and looks at the start element before its children. If an id occurs more
// than once, the first match in that order is returned; null means that none was found.
IGUIElement* CGUIEnvironment::getElementById(s32 id, IGUIElement* start)
{
    if (!start)
        start = this;
    if (start->getID() == id)
        return start;
    const core::array<IGUIElement*>& children = start->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        if (IGUIElement* found = getElementById(id, children[i]))
            return found;
    return nullptr;
}

IGUIElement* CGUIEnvironment::getElementByName(const c8* name, IGUIElement* start)
{
    if (!start)
        start = this;
    // Wrapped in strings so that the characters are compared and not the pointers.
    if (core::stringc(start->getName()) == core::stringc(name))
        return start;
    const core::array<IGUIElement*>& children = start->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        if (IGUIElement* found = getElementByName(name, children[i]))
            return found;
    return nullptr;
}

// Null when the list is empty, as after a failed loadBuiltInFont, so callers test the result
// before using it.
IGUIFont* CGUIEnvironment::getBuiltInFont() const
{
    return Fonts.empty() ? nullptr : Fonts[0].Item;
}

// Looks in the cache, then tries the file as an XML font description, and finally as a font image.
// The cache holds the reference, so the caller must not drop the result. A failed load is not
// remembered and is tried again on the next call.
IGUIFont* CGUIEnvironment::getFont(const c8* filename)
{
    core::stringc name(filename);
    // Names that differ only in case share one entry: "Menu.PNG" and "menu.png" give the same
    // font.
    name.make_lower();
    const s32 cached = Fonts.binary_search(SNamed<IGUIFont>{name, nullptr});
    if (cached >= 0)
        return Fonts[static_cast<u32>(cached)].Item;

    if (!FileSystem || !FileSystem->existFile(filename)) {
        os::Printer::log("Could not load font because the file does not exist", name.c_str(),
                         ELL_ERROR);
        return nullptr;
    }

    IGUIFont* font = nullptr;
    if (io::IXMLReader* xml = FileSystem->createXMLReader(filename)) {
        EGUI_FONT_KIND kind = EGFK_OTHER;
        // Only the first font element is looked at. A file without one, or with another type,
        // keeps EGFK_OTHER and is tried as an image below.
        while (xml->read()) {
            if (xml->getNodeType() != io::EXN_ELEMENT ||
                core::stringw(xml->getNodeName()) != L"font")
                continue;
            const core::stringw type = xml->getAttributeValueSafe(L"type");
            if (type == L"vector")
                kind = EGFK_VECTOR;
            else if (type == L"bitmap")
                kind = EGFK_BITMAP;
            break;
        }
        if (kind == EGFK_BITMAP) {
            CGUIFont* bitmap = new CGUIFont(this, filename);
            // Copied into a string of its own, because the working directory changes on the next
            // line and has to be restored after the load, whether or not it succeeds. During the
            // load, relative names in the description resolve beside the font file.
            const core::stringc directory = FileSystem->getWorkingDirectory();
            FileSystem->changeWorkingDirectoryTo(FileSystem->getFileDir(filename).c_str());
            if (bitmap->load(xml))
                font = bitmap;
            else
                bitmap->drop();
            // Must run on both outcomes, or later relative file names would be looked up in the
            // font's directory.
            FileSystem->changeWorkingDirectoryTo(directory.c_str());
        } else if (kind == EGFK_VECTOR) {
            os::Printer::log("Unable to load font, XML vector fonts are not supported yet",
                             name.c_str(), ELL_ERROR);
        }
        xml->drop();
    }

    // The cache name is lower-cased; the file keeps its own name, which a
    // case-sensitive file system needs.
    if (!font) {
        CGUIFont* image = new CGUIFont(this, name.c_str());
        if (!image->load(filename)) {
            image->drop();
            return nullptr;
        }
        font = image;
    }
    Fonts.push_back(SNamed<IGUIFont>{name, font});
    return font;
}

IGUISpriteBank* CGUIEnvironment::getSpriteBank(const c8* filename)
{
    core::stringc name(filename);
    // The same lower-casing as in addEmptySpriteBank, so a bank is found under any spelling of its
    // name's case. The list keeps the reference to a bank returned from it.
    name.make_lower();
    const s32 cached = Banks.binary_search(SNamed<IGUISpriteBank>{name, nullptr});
    if (cached >= 0)
        return Banks[static_cast<u32>(cached)].Item;
    if (!FileSystem || !FileSystem->existFile(name))
        os::Printer::log("Could not load sprite bank because the file does not exist", filename,
                         ELL_ERROR);
    return nullptr;
}

// Creates a bank that the Banks list owns; the caller must not drop it. A name that is already
// taken, compared without regard to case, gives null and not the existing bank.
IGUISpriteBank* CGUIEnvironment::addEmptySpriteBank(const c8* name)
{
    core::stringc key(name);
    key.make_lower();
    if (Banks.binary_search(SNamed<IGUISpriteBank>{key, nullptr}) >= 0)
        return nullptr;
    IGUISpriteBank* bank = new CGUISpriteBank(this);
    Banks.push_back(SNamed<IGUISpriteBank>{key, bank});
    return bank;
}

// Add calls --------------------------------------------------------------------

IGUIButton* CGUIEnvironment::addButton(const core::rect<s32>& rectangle, IGUIElement* parent,
                                       s32 id, const wchar_t* text, const wchar_t* tooltiptext)
{
    IGUIButton* button = new CGUIButton(this, parentOrRoot(parent), id, rectangle);
    if (text)
        button->setText(text);
    if (tooltiptext)
        button->setToolTipText(tooltiptext);
    // Gives up the reference from new, which leaves the button to its parent. The returned pointer
    // is good while the button stays in the tree; a caller that needs it longer must grab it, as
    // showToolTip does with its label. The other add calls work the same way.
    button->drop();
    return button;
}

IGUIWindow* CGUIEnvironment::addWindow(const core::rect<s32>& rectangle, bool modal,
                                       const wchar_t* text, IGUIElement* parent, s32 id)
{
    // The parent is settled before the modal step, because the modal screen is put between it and
    // the window: parent, screen, window.
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    IGUIWindow* window = new CGUIWindow(this, parent, id, rectangle);
    if (text)
        window->setText(text);
    window->drop();
    return window;
}

IGUIElement* CGUIEnvironment::addModalScreen(IGUIElement* parent)
{
    IGUIElement* screen = new CGUIModalScreen(this, parentOrRoot(parent), -1);
    screen->drop();
    return screen;
}

// Sizes the box from the skin and centres it in the parent. Without a skin there is no size to
// use, so the result is null.
IGUIWindow* CGUIEnvironment::addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal,
                                           s32 flags, IGUIElement* parent, s32 id)
{
    if (!CurrentSkin)
        return nullptr;
    parent = parentOrRoot(parent);
    const core::rect<s32>& area = parent->getAbsoluteRect();
    const s64 w = CurrentSkin->getSize(EGDS_MESSAGE_BOX_WIDTH);
    const s64 h = CurrentSkin->getSize(EGDS_MESSAGE_BOX_HEIGHT);
    // The position is relative to the parent, so the parent's own offset cancels out. A parent
    // from X 100 to 900 and a box 300 wide give (900 - 100 - 300) / 2 = 250. A box wider than its
    // parent gets a negative left and sticks out evenly on both sides.
    const s64 left = (static_cast<s64>(area.LowerRightCorner.X) - area.UpperLeftCorner.X - w) / 2;
    const s64 top = (static_cast<s64>(area.LowerRightCorner.Y) - area.UpperLeftCorner.Y - h) / 2;
    const core::rect<s32> rect(core::s64_to_s32(left), core::s64_to_s32(top),
                               core::s64_to_s32(left + w), core::s64_to_s32(top + h));
    // Done only after the rectangle has been worked out from the original parent.
    if (modal)
        parent = addModalScreen(parent);
    IGUIWindow* box = new CGUIMessageBox(this, caption, text, flags, parent, id, rect);
    box->drop();
    return box;
}

IGUIScrollBar* CGUIEnvironment::addScrollBar(bool horizontal, const core::rect<s32>& rectangle,
                                             IGUIElement* parent, s32 id)
{
    IGUIScrollBar* bar = new CGUIScrollBar(horizontal, this, parentOrRoot(parent), id, rectangle);
    bar->drop();
    return bar;
}

IGUIImage* CGUIEnvironment::addImage(video::ITexture* image, core::position2d<s32> pos,
                                     bool useAlphaChannel, IGUIElement* parent, s32 id,
                                     const wchar_t* text)
{
    // Without an image the element starts with an empty rectangle at the given position. An image
    // of 64x32 at (10, 20) covers (10, 20) to (74, 52).
    core::dimension2d<s32> size(0, 0);
    if (image)
        size = image->getOriginalSize();
    const core::rect<s32> rect(pos.X, pos.Y, core::s64_to_s32(static_cast<s64>(pos.X) + size.Width),
                               core::s64_to_s32(static_cast<s64>(pos.Y) + size.Height));
    IGUIImage* img = new CGUIImage(this, parentOrRoot(parent), id, rect);
    if (text)
        img->setText(text);
    if (useAlphaChannel)
        img->setUseAlphaChannel(true);
    if (image)
        img->setImage(image);
    img->drop();
    return img;
}

IGUIImage* CGUIEnvironment::addImage(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                                     const wchar_t* text)
{
    IGUIImage* img = new CGUIImage(this, parentOrRoot(parent), id, rectangle);
    if (text)
        img->setText(text);
    img->drop();
    return img;
}

IGUICheckBox* CGUIEnvironment::addCheckBox(bool checked, const core::rect<s32>& rectangle,
                                           IGUIElement* parent, s32 id, const wchar_t* text)
{
    IGUICheckBox* box = new CGUICheckBox(checked, this, parentOrRoot(parent), id, rectangle);
    if (text)
        box->setText(text);
    box->drop();
    return box;
}

IGUIListBox* CGUIEnvironment::addListBox(const core::rect<s32>& rectangle, IGUIElement* parent,
                                         s32 id, bool drawBackground)
{
    CGUIListBox* box =
        new CGUIListBox(this, parentOrRoot(parent), id, rectangle, true, drawBackground, false);
    // The list box takes its icons from the skin's bank. The built-in font's bank stands in when
    // the skin is missing or has none, and only if that font is a bitmap font.
    IGUIFont* builtIn = getBuiltInFont();
    if (CurrentSkin && CurrentSkin->getSpriteBank())
        box->setSpriteBank(CurrentSkin->getSpriteBank());
    else if (builtIn && builtIn->getType() == EGFK_BITMAP)
        box->setSpriteBank(static_cast<IGUIFontBitmap*>(builtIn)->getSpriteBank());
    box->drop();
    return box;
}

IGUIMeshViewer* CGUIEnvironment::addMeshViewer(const core::rect<s32>& rectangle,
                                               IGUIElement* parent, s32 id, const wchar_t* text)
{
    IGUIMeshViewer* viewer = new CGUIMeshViewer(this, parentOrRoot(parent), id, rectangle);
    if (text)
        viewer->setText(text);
    viewer->drop();
    return viewer;
}

IGUIFileOpenDialog* CGUIEnvironment::addFileOpenDialog(const wchar_t* title, bool modal,
                                                       IGUIElement* parent, s32 id)
{
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    // The dialog works out its own rectangle, so only the parent, or the modal screen put before
    // it, is passed on.
    IGUIFileOpenDialog* dialog = new CGUIFileOpenDialog(title, this, parent, id);
    dialog->drop();
    return dialog;
}

IGUIColorSelectDialog* CGUIEnvironment::addColorSelectDialog(const wchar_t* title, bool modal,
                                                             IGUIElement* parent, s32 id)
{
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    IGUIColorSelectDialog* dialog = new CGUIColorSelectDialog(title, this, parent, id);
    dialog->drop();
    return dialog;
}

IGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text,
                                               const core::rect<s32>& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, s32 id,
                                               bool fillBackground)
{
    IGUIStaticText* label =
        new CGUIStaticText(text, border, this, parentOrRoot(parent), id, rectangle, fillBackground);
    label->setWordWrap(wordWrap);
    label->drop();
    return label;
}

IGUIEditBox* CGUIEnvironment::addEditBox(const wchar_t* text, const core::rect<s32>& rectangle,
                                         bool border, IGUIElement* parent, s32 id)
{
    IGUIEditBox* box = new CGUIEditBox(text, border, this, parentOrRoot(parent), id, rectangle);
    box->drop();
    return box;
}

IGUISpinBox* CGUIEnvironment::addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle,
                                         IGUIElement* parent, s32 id)
{
    IGUISpinBox* box = new CGUISpinBox(text, this, parentOrRoot(parent), id, rectangle);
    box->drop();
    return box;
}

IGUIInOutFader* CGUIEnvironment::addInOutFader(const core::rect<s32>* rectangle,
                                               IGUIElement* parent, s32 id)
{
    // Without a rectangle the fader covers the screen as the driver reports it. With no driver
    // either, it stays empty.
    core::rect<s32> rect(0, 0, 0, 0);
    if (rectangle)
        rect = *rectangle;
    else if (Driver)
        rect = core::rect<s32>(core::position2d<s32>(0, 0), Driver->getScreenSize());
    IGUIInOutFader* fader = new CGUIInOutFader(this, parentOrRoot(parent), id, rect);
    fader->drop();
    return fader;
}

IGUITabControl* CGUIEnvironment::addTabControl(const core::rect<s32>& rectangle,
                                               IGUIElement* parent, bool fillbackground,
                                               bool border, s32 id)
{
    IGUITabControl* control =
        new CGUITabControl(this, parentOrRoot(parent), rectangle, fillbackground, border, id);
    control->drop();
    return control;
}

IGUITab* CGUIEnvironment::addTab(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id)
{
    IGUITab* tab = new CGUITab(-1, this, parentOrRoot(parent), rectangle, id);
    tab->drop();
    return tab;
}

IGUIContextMenu* CGUIEnvironment::addContextMenu(const core::rect<s32>& rectangle,
                                                 IGUIElement* parent, s32 id)
{
    IGUIContextMenu* menu =
        new CGUIContextMenu(this, parentOrRoot(parent), id, rectangle, true, true);
    menu->drop();
    return menu;
}

IGUIContextMenu* CGUIEnvironment::addMenu(IGUIElement* parent, s32 id)
{
    parent = parentOrRoot(parent);
    const core::rect<s32>& area = parent->getAbsoluteRect();
    // Only the parent's size is used, since the rectangle is relative to it: a parent at (50, 40)
    // to (250, 140) gives (0, 0) to (200, 100).
    const s64 w = static_cast<s64>(area.LowerRightCorner.X) - area.UpperLeftCorner.X;
    const s64 h = static_cast<s64>(area.LowerRightCorner.Y) - area.UpperLeftCorner.Y;
    IGUIContextMenu* bar = new CGUIMenu(
        this, parent, id, core::rect<s32>(0, 0, core::s64_to_s32(w), core::s64_to_s32(h)));
    bar->drop();
    return bar;
}

IGUIToolBar* CGUIEnvironment::addToolBar(IGUIElement* parent, s32 id)
{
    IGUIToolBar* bar =
        new CGUIToolBar(this, parentOrRoot(parent), id, core::rect<s32>(0, 0, 10, 10));
    bar->drop();
    return bar;
}

IGUIComboBox* CGUIEnvironment::addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent,
                                           s32 id)
{
    IGUIComboBox* box = new CGUIComboBox(this, parentOrRoot(parent), id, rectangle);
    box->drop();
    return box;
}

IGUITable* CGUIEnvironment::addTable(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
                                     bool drawBackground)
{
    IGUITable* table =
        new CGUITable(this, parentOrRoot(parent), id, rectangle, true, drawBackground, false);
    table->drop();
    return table;
}

// Factories ---------------------------------------------------------------------

IGUIElementFactory* CGUIEnvironment::getDefaultGUIElementFactory() const
{
    // Index 0 is the factory that the constructor registers before any other.
    return getGUIElementFactory(0);
}

// The list takes a reference, which the destructor gives back, so the caller may drop its own
// afterwards. Null is ignored, which lets addGUIElement call each entry without a test.
void CGUIEnvironment::registerGUIElementFactory(IGUIElementFactory* factoryToAdd)
{
    if (!factoryToAdd)
        return;
    factoryToAdd->grab();
    GUIElementFactoryList.push_back(factoryToAdd);
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(s32 index) const
{
    // The cast covers negative indexes with the same comparison: -1 becomes 4294967295 and fails
    // the size test.
    return static_cast<u32>(index) < GUIElementFactoryList.size()
               ? GUIElementFactoryList[static_cast<u32>(index)]
               : nullptr;
}

// Asks the factories in the order of their registration and takes the first element made. For a
// type name that two of them know, the earlier one wins, so a later factory cannot replace a
// default type.
IGUIElement* CGUIEnvironment::addGUIElement(const c8* elementName, IGUIElement* parent)
{
    for (u32 i = 0; i < GUIElementFactoryList.size(); ++i)
        if (IGUIElement* element = GUIElementFactoryList[i]->addGUIElement(elementName, parent))
            return element;
    return nullptr;
}

// Saved GUIs ----------------------------------------------------------------------

bool CGUIEnvironment::saveGUI(const c8* filename, IGUIElement* start)
{
    io::IWriteFile* file = FileSystem ? FileSystem->createAndWriteFile(filename, false) : nullptr;
    if (!file)
        return false;
    const bool saved = saveGUI(file, start);
    file->drop();
    return saved;
}

// Writes start and what lies below it, or the whole GUI when start is null. The result is false
// when a write came up short, even though the XML writer reports nothing. The file stays the
// caller's to drop.
bool CGUIEnvironment::saveGUI(io::IWriteFile* file, IGUIElement* start)
{
    if (!file || !FileSystem)
        return false;
    CCheckedWriteFile* checked = new CCheckedWriteFile(file);
    io::IXMLWriter* writer = FileSystem->createXMLWriter(checked);
    if (!writer) {
        checked->drop();
        return false;
    }
    writer->writeXMLHeader();
    writeGUIElement(writer, start ? start : this);
    // Released before the flag is read, so that anything written up to the writer's end still
    // counts. The separate reference to checked keeps the flag readable after this.
    writer->drop();
    const bool saved = !checked->ShortWrite;
    checked->drop();
    return saved;
}

// Writes one node and then its children by recursion, so the nesting of tags mirrors the tree.
void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* node)
{
    if (!writer || !node || !FileSystem)
        return;
    io::IAttributes* attr = FileSystem->createEmptyAttributes(nullptr);
    node->serializeAttributes(attr);

    // A node without attributes gets no tag. Its children are still written and then appear at the
    // level where the node would have been.
    const bool tagged = attr->getAttributeCount() != 0;
    const wchar_t* name = nullptr;
    if (tagged) {
        if (node == this) {
            name = GUIEnvironmentTag;
            writer->writeElement(name, false);
        } else {
            name = GUIElementTag;
            const core::stringw type(node->getTypeName());
            writer->writeElement(name, false, GUIElementTypeAttribute, type.c_str());
        }
        writer->writeLineBreak();
        writer->writeLineBreak();
        attr->write(writer);
        writer->writeLineBreak();
    }

    const core::array<IGUIElement*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        if (!children[i]->isSubElement())
            writeGUIElement(writer, children[i]);

    if (tagged) {
        writer->writeClosingTag(name);
        writer->writeLineBreak();
        writer->writeLineBreak();
    }
    attr->drop();
}

// Without a skin nothing is added, so writeGUIElement finds no attributes and leaves out the
// environment's tag.
void CGUIEnvironment::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    if (!CurrentSkin)
        return;
    out->addEnum("Skin", CurrentSkin->getType(), GUISkinTypeNames);
    CurrentSkin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("Skin")) {
        const s32 kind = in->getAttributeAsEnumeration("Skin", GUISkinTypeNames);
        // A skin of the same type is kept and only its values are overwritten. Another type needs
        // a new skin first, so that the attributes below are read into the right kind.
        if (!CurrentSkin || CurrentSkin->getType() != kind) {
            IGUISkin* skin = createSkin(static_cast<EGUI_SKIN_TYPE>(kind));
            setSkin(skin);
            skin->drop();
        }
        if (CurrentSkin)
            CurrentSkin->deserializeAttributes(in, options);
    }
    // The root's size follows the screen and not the saved file.
    RelativeRect = AbsoluteRect = screenRect(Driver);
}

bool CGUIEnvironment::loadGUI(const c8* filename, IGUIElement* parent)
{
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Unable to open gui file", filename, ELL_ERROR);
        return false;
    }
    const bool loaded = loadGUI(file, parent);
    file->drop();
    return loaded;
}

// Returns false only when no file or no XML reader is available. Unknown element types and tags
// are logged and do not change the result.
bool CGUIEnvironment::loadGUI(io::IReadFile* file, IGUIElement* parent)
{
    if (!file) {
        os::Printer::log("Unable to open GUI file", ELL_ERROR);
        return false;
    }
    io::IXMLReader* reader = FileSystem ? FileSystem->createXMLReader(file) : nullptr;
    if (!reader) {
        os::Printer::log("GUI is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    // Each call consumes a whole element with its closing tag, so this loop sees only nodes of the
    // top level.
    while (reader->read())
        readGUIElement(reader, parent, 0);
    reader->drop();
    return true;
}

void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* node)
{
    // A caller's own element counts as the top level for the nesting limit.
    readGUIElement(reader, node, 0);
}

namespace
{

// Reads past the current element node and everything nested in it.
void skipElement(io::IXMLReader* reader)
{
    // Starts at 1 for the element already entered. With one element nested inside it the count
    // runs 1, 2, 1, 0, and the reader then stands on the skipped element's own closing tag. The
    // loop also ends when the input runs out.
    u32 open = 1;
    while (open && reader->read()) {
        if (!isElementTag(reader->getNodeName()))
            continue;
        if (reader->getNodeType() == io::EXN_ELEMENT)
            ++open;
        else if (reader->getNodeType() == io::EXN_ELEMENT_END)
            --open;
    }
}

} // namespace

// Creates the element the reader stands on, then reads its attributes and nested elements up to
// its closing tag. The recursion follows the file's nesting, which is why the depth is passed
// along.
void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* node, u32 depth)
{
    if (!reader)
        return;
    const io::EXML_NODE nodeType = reader->getNodeType();
    if (nodeType == io::EXN_NONE || nodeType == io::EXN_UNKNOWN || nodeType == io::EXN_ELEMENT_END)
        return;
    // Depths 0 to 63 are read and 64 is the first to be skipped. The whole element must be read
    // past, or its closing tag would be taken for that of the element around it.
    if (depth >= MaxElementDepth) {
        if (nodeType == io::EXN_ELEMENT && isElementTag(reader->getNodeName()))
            skipElement(reader);
        return;
    }

    IGUIElement* current = nullptr;
    const core::stringw name = reader->getNodeName();
    // The environment's tag stands for this object and creates nothing, and it is accepted only
    // when no parent was given.
    if (!node && name == GUIEnvironmentTag) {
        current = this;
    } else if (name == GUIElementTag) {
        const core::stringc type = reader->getAttributeValueSafe(GUIElementTypeAttribute);
        current = addGUIElement(type.c_str(), node ? node : this);
        // A type no factory knows is reported and reading goes on; its attributes are still
        // consumed but applied to nothing.
        if (!current)
            os::Printer::log("Could not create GUI element of unknown type", type.c_str(),
                             ELL_INFORMATION);
    }

    while (reader->read()) {
        const io::EXML_NODE type = reader->getNodeType();
        // Nested elements have consumed their own closing tags by now, so the first one seen at
        // this level belongs to this element.
        if (type == io::EXN_ELEMENT_END && isElementTag(reader->getNodeName()))
            return;
        if (type != io::EXN_ELEMENT)
            continue;
        const core::stringw child = reader->getNodeName();
        if (child == L"attributes") {
            if (!FileSystem)
                continue;
            io::IAttributes* attr = FileSystem->createEmptyAttributes(Driver);
            attr->read(reader, true);
            // The attributes are read in any case, so that the reader moves past them, and applied
            // only if there is an element to receive them.
            if (current)
                current->deserializeAttributes(attr);
            attr->drop();
        } else if (isElementTag(child.c_str())) {
            readGUIElement(reader, current, depth + 1);
        } else {
            os::Printer::log("Found unknown element in virirore GUI file",
                             core::stringc(child).c_str(), ELL_INFORMATION);
        }
    }
}

} // namespace gui
} // namespace viz
