/*
 * Declares the object that ties a GUI tree together: it is the interface through which elements
 * are made, found, saved and loaded, and also the root those elements hang from. User input comes
 * in through postEventFromUser() and is handed to single elements, while GUI events that climb to
 * the root leave through OnEvent() to the user's receiver. Focus, hover and tool-tip state is
 * shared between event handling and drawing, as OnPostRender() decides when a tip appears. Fonts
 * and sprite banks are kept in lists keyed by name.
 */
#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUIElement.h"
#include "engine/gui/IGUIEnvironment.h"

namespace viz
{
namespace gui
{

/*! The GUI environment, itself the root element of the tree. It holds a
    reference to its driver, file system, OS operator, skin, factories, cached
    fonts and banks, and to the focused, hovered and tool-tip elements. */
class CGUIEnvironment : public IGUIEnvironment, public IGUIElement
{
public:
    //! Each non-null argument is grabbed. Starts with the default factory,
    //! the built-in font and a "windowsMetallic" skin.
    CGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op);
    ~CGUIEnvironment() override;

    void drawAll() override;
    bool setFocus(IGUIElement* element) override;
    // Hands out the stored pointer and adds no reference. A caller that keeps the element after
    // the focus may have moved must grab it.
    IGUIElement* getFocus() const override { return Focus; }
    bool removeFocus(IGUIElement* element) override;
    // Compares pointers only, so a parent does not count as focused when one of its children is.
    // While Focus is null, hasFocus(nullptr) returns true.
    bool hasFocus(IGUIElement* element) const override { return element == Focus; }
    // Null if the constructor was given no driver; the same goes for the file system and the
    // operator. These getters add no reference.
    video::IVideoDriver* getVideoDriver() const override { return Driver; }
    io::IFileSystem* getFileSystem() const override { return FileSystem; }
    IOSOperator* getOSOperator() const override { return Operator; }
    void clear() override;
    bool postEventFromUser(const SEvent& event) override;
    // Stores the bare pointer without grabbing it, unlike the driver or the skin, so the receiver
    // must stay alive for as long as it is set here.
    void setUserEventReceiver(IEventReceiver* receiver) override { UserReceiver = receiver; }
    IGUISkin* getSkin() const override { return CurrentSkin; }
    void setSkin(IGUISkin* skin) override;
    IGUISkin* createSkin(EGUI_SKIN_TYPE type) override;
    IGUIElement* getElementById(s32 id, IGUIElement* start = nullptr) override;
    IGUIElement* getElementByName(const c8* name, IGUIElement* start = nullptr) override;
    IGUIFont* getFont(const c8* filename) override;
    // Both overloads ignore their arguments and return null, so a caller needs another font to
    // fall back on, such as getBuiltInFont().
    IGUIFont* getTTFont(const c8* filename, u32 fontsize) override { return nullptr; }
    IGUIFont* getTTFont(io::IReadFile* file, u32 fontsize) override { return nullptr; }
    // The four remove methods return true whatever they are given and look nothing up, so the
    // result does not tell whether such a font existed.
    bool removeTTFont(const c8* filename, u32 fontsize) override { return true; }
    bool removeTTFont(io::IReadFile* file, u32 fontsize) override { return true; }
    bool removeTTFontFace(const c8* filename) override { return true; }
    bool removeTTFontFace(io::IReadFile* file) override { return true; }
    IGUIFont* getBuiltInFont() const override;
    IGUISpriteBank* getSpriteBank(const c8* filename) override;
    IGUISpriteBank* addEmptySpriteBank(const c8* name) override;
    // The conversion to IGUIElement* can shift the address, because the class has two bases.
    // Convert between the two interfaces with C++ casts, not through void pointers.
    IGUIElement* getRootGUIElement() override { return this; }

    // Default arguments come from the static type used for the call, not from the override that
    // runs. The defaults in these add methods must therefore match those in IGUIEnvironment, or
    // the same call would behave differently through the two types.
    IGUIButton* addButton(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                          s32 id = -1, const wchar_t* text = nullptr,
                          const wchar_t* tooltiptext = nullptr) override;
    // Not modal unless asked, whereas the message box and the file and colour dialogs are modal by
    // default.
    IGUIWindow* addWindow(const core::rect<s32>& rectangle, bool modal = false,
                          const wchar_t* text = nullptr, IGUIElement* parent = nullptr,
                          s32 id = -1) override;
    IGUIElement* addModalScreen(IGUIElement* parent) override;
    IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr,
                              bool modal = true, s32 flags = EMBF_OK, IGUIElement* parent = nullptr,
                              s32 id = -1) override;
    IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<s32>& rectangle,
                                IGUIElement* parent = nullptr, s32 id = -1) override;
    IGUIImage* addImage(video::ITexture* image, core::position2d<s32> pos,
                        bool useAlphaChannel = true, IGUIElement* parent = nullptr, s32 id = -1,
                        const wchar_t* text = nullptr) override;
    IGUIImage* addImage(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                        s32 id = -1, const wchar_t* text = nullptr) override;
    IGUICheckBox* addCheckBox(bool checked, const core::rect<s32>& rectangle,
                              IGUIElement* parent = nullptr, s32 id = -1,
                              const wchar_t* text = nullptr) override;
    IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                            s32 id = -1, bool drawBackground = false) override;
    IGUIMeshViewer* addMeshViewer(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                  s32 id = -1, const wchar_t* text = nullptr) override;
    IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                          IGUIElement* parent = nullptr, s32 id = -1) override;
    IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                IGUIElement* parent = nullptr,
                                                s32 id = -1) override;
    IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle,
                                  bool border = false, bool wordWrap = true,
                                  IGUIElement* parent = nullptr, s32 id = -1,
                                  bool fillBackground = false) override;
    IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle,
                            bool border = true, IGUIElement* parent = nullptr,
                            s32 id = -1) override;
    IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle,
                            IGUIElement* parent = nullptr, s32 id = -1) override;
    // The rectangle is a pointer, not a reference as in the other add methods that take one, so
    // that it can be left out.
    IGUIInOutFader* addInOutFader(const core::rect<s32>* rectangle = nullptr,
                                  IGUIElement* parent = nullptr, s32 id = -1) override;
    // The id comes last here, after two bools, while addTable() takes it right after the parent.
    // An id in the wrong place compiles: addTabControl(r, p, 5) turns 5 into fillbackground = true
    // and leaves the id at -1.
    IGUITabControl* addTabControl(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                  bool fillbackground = false, bool border = true,
                                  s32 id = -1) override;
    IGUITab* addTab(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                    s32 id = -1) override;
    IGUIContextMenu* addContextMenu(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                    s32 id = -1) override;
    IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, s32 id = -1) override;
    IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, s32 id = -1) override;
    IGUIComboBox* addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                              s32 id = -1) override;
    IGUITable* addTable(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                        s32 id = -1, bool drawBackground = false) override;

    IGUIElementFactory* getDefaultGUIElementFactory() const override;
    void registerGUIElementFactory(IGUIElementFactory* factoryToAdd) override;
    // Cast to s32 to fit the signed index of getGUIElementFactory(). With two factories registered
    // it returns 2, and the list positions are 0 and 1.
    s32 getRegisteredGUIElementFactoryCount() const override
    {
        return static_cast<s32>(GUIElementFactoryList.size());
    }
    IGUIElementFactory* getGUIElementFactory(s32 index) const override;
    IGUIElement* addGUIElement(const c8* elementName, IGUIElement* parent = nullptr) override;

    bool saveGUI(const c8* filename, IGUIElement* start = nullptr) override;
    bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) override;
    bool loadGUI(const c8* filename, IGUIElement* parent = nullptr) override;
    bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void writeGUIElement(io::IXMLWriter* writer, IGUIElement* node) override;
    // Outside callers give no depth; the private overload with a third parameter carries it.
    void readGUIElement(io::IXMLReader* reader, IGUIElement* node) override;

    //! Hands GUI events that reach the root to the user's receiver.
    bool OnEvent(const SEvent& event) override;
    //! Shows the tool tip when its time has come, then post-renders the tree.
    void OnPostRender(u32 time) override;

    IEventReceiver* getUserEventReceiver() const { return UserReceiver; }
    IGUIElement* getHovered() const { return Hovered; }
    //! The tool tip on screen, or null.
    IGUIStaticText* getToolTip() const { return ToolTip.Element; }

private:
    // A plain struct with no default values, so the constructor has to fill it before the first
    // OnPostRender().
    struct SToolTip
    {
        u32 LaunchTime;
        u32 Delay;
        // Null while no tip is on screen; getToolTip() passes it on unchanged.
        IGUIStaticText* Element;
    };

    // A cache entry, ordered by name.
    template <typename T> struct SNamed
    {
        core::stringc Name;
        // A raw pointer: copying or erasing an entry changes no reference count, so code that
        // removes an entry must also drop the reference held on the item.
        T* Item;
        bool operator<(const SNamed& other) const { return Name < other.Name; }
        // Item is ignored, so an entry with just the name filled in is enough to search for a
        // cached one.
        bool operator==(const SNamed& other) const { return Name == other.Name; }
    };

    void loadBuiltInFont();
    void updateHoveredElement(core::position2d<s32> mousePos);
    //! The element Tab (or Shift+Tab, Ctrl+Tab) moves the focus to, or null.
    IGUIElement* getNextElement(bool reverse, bool group);
    //! Hands a user event to the element, keeping it alive meanwhile.
    static bool deliver(IGUIElement* element, const SEvent& event);
    //! Sends a focus, hover or leave notice straight to the element.
    static bool notify(IGUIElement* target, EGUI_EVENT_KIND kind, IGUIElement* other);
    void removeToolTipOnHoverChange();
    void showToolTip();
    // A null parent stands for the root: parentOrRoot(nullptr) gives the environment itself, and
    // any other pointer comes back unchanged.
    IGUIElement* parentOrRoot(IGUIElement* parent) { return parent ? parent : this; }
    //! Reads one "element" or "viz_gui" node and what it holds, at a depth.
    void readGUIElement(io::IXMLReader* reader, IGUIElement* node, u32 depth);

    // Members are initialised in the order declared here, whatever order a constructor lists them
    // in, so no initialiser may read a member further down.
    SToolTip ToolTip;
    core::array<IGUIElementFactory*> GUIElementFactoryList;
    // Kept apart from Banks, so a font and a sprite bank may share a name without clashing.
    core::array<SNamed<IGUIFont>> Fonts;
    core::array<SNamed<IGUISpriteBank>> Banks;
    // This pointer and those below have no default value, so the constructor must set each one, if
    // only to null, before anything reads it.
    video::IVideoDriver* Driver;
    // Holds a reference, as Focus does. When replacing it, grab the new element before dropping
    // the old one: if both are the same, dropping first could destroy it.
    IGUIElement* Hovered;
    IGUIElement* Focus;
    core::position2d<s32> LastHoveredMousePos;
    IGUISkin* CurrentSkin;
    io::IFileSystem* FileSystem;
    IEventReceiver* UserReceiver;
    IOSOperator* Operator;
};

} // namespace gui
} // namespace viz
