#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/rect.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IVizXMLReader.h"

namespace viz
{

class IEventReceiver;
class IOSOperator;
struct SEvent;

namespace io
{
class IAttributes;
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
struct SAttributeReadWriteOptions;
} // namespace io
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video

namespace gui
{

class IGUIButton;
class IGUICheckBox;
class IGUIColorSelectDialog;
class IGUIComboBox;
class IGUIContextMenu;
class IGUIEditBox;
class IGUIElement;
class IGUIElementFactory;
class IGUIFileOpenDialog;
class IGUIFont;
class IGUIImage;
class IGUIInOutFader;
class IGUIListBox;
class IGUIMeshViewer;
class IGUIScrollBar;
class IGUISpinBox;
class IGUISpriteBank;
class IGUIStaticText;
class IGUITab;
class IGUITabControl;
class IGUITable;
class IGUIToolBar;
class IGUIWindow;

//! Answer buttons of a message box, combined as bits.
enum EMESSAGE_BOX_FLAG : s32
{
    EMBF_OK = 0x1,
    EMBF_CANCEL = 0x2,
    EMBF_YES = 0x4,
    EMBF_NO = 0x8
};

/*! The GUI: the element tree with focus and hover, the routing of user input,
    drawing, the font and sprite-bank caches, the skin, the element factories,
    the widgets' add calls and saved GUIs. Add calls put the widget under the
    parent (the root when null); the parent owns it and the caller gets a
    pointer it does not own. */
class IGUIEnvironment : public virtual IReferenceCounted
{
public:
    //! Sizes the root to the (turned) screen, draws the tree and post-renders.
    virtual void drawAll() = 0;
    //! Moves the focus; false when either element refuses or nothing changes.
    virtual bool setFocus(IGUIElement* element) = 0;
    virtual IGUIElement* getFocus() const = 0;
    virtual bool removeFocus(IGUIElement* element) = 0;
    virtual bool hasFocus(IGUIElement* element) const = 0;
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;
    //! Forgets focus and hover and removes every element.
    virtual void clear() = 0;
    //! True when a GUI element absorbed the event.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    //! The receiver of GUI events that reach the root; not grabbed.
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
    virtual IGUISkin* getSkin() const = 0;
    virtual void setSkin(IGUISkin* skin) = 0;
    //! A new skin of that kind with the built-in font, for the caller to own.
    virtual IGUISkin* createSkin(EGUI_SKIN_TYPE type) = 0;
    //! Depth-first from start (the root when null), start itself first.
    virtual IGUIElement* getElementById(s32 id, IGUIElement* start = nullptr) = 0;
    virtual IGUIElement* getElementByName(const c8* name, IGUIElement* start = nullptr) = 0;
    //! The cached font of that file, loading it on first use; null on failure.
    virtual IGUIFont* getFont(const c8* filename) = 0;
    //! There are no TrueType fonts: null.
    virtual IGUIFont* getTTFont(const c8* filename, u32 fontsize) = 0;
    virtual IGUIFont* getTTFont(io::IReadFile* file, u32 fontsize) = 0;
    virtual bool removeTTFont(const c8* filename, u32 fontsize) = 0;
    virtual bool removeTTFont(io::IReadFile* file, u32 fontsize) = 0;
    virtual bool removeTTFontFace(const c8* filename) = 0;
    virtual bool removeTTFontFace(io::IReadFile* file) = 0;
    virtual IGUIFont* getBuiltInFont() const = 0;
    virtual IGUISpriteBank* getSpriteBank(const c8* filename) = 0;
    //! Null when the name is taken.
    virtual IGUISpriteBank* addEmptySpriteBank(const c8* name) = 0;
    virtual IGUIElement* getRootGUIElement() = 0;

    virtual IGUIButton* addButton(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                  s32 id = -1, const wchar_t* text = nullptr,
                                  const wchar_t* tooltiptext = nullptr) = 0;
    virtual IGUIWindow* addWindow(const core::rect<s32>& rectangle, bool modal = false,
                                  const wchar_t* text = nullptr, IGUIElement* parent = nullptr,
                                  s32 id = -1) = 0;
    virtual IGUIElement* addModalScreen(IGUIElement* parent) = 0;
    //! Flags: EMESSAGE_BOX_FLAG bits. Null without a skin.
    virtual IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr,
                                      bool modal = true, s32 flags = EMBF_OK,
                                      IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<s32>& rectangle,
                                        IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIImage* addImage(video::ITexture* image, core::position2d<s32> pos,
                                bool useAlphaChannel = true, IGUIElement* parent = nullptr,
                                s32 id = -1, const wchar_t* text = nullptr) = 0;
    virtual IGUIImage* addImage(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                s32 id = -1, const wchar_t* text = nullptr) = 0;
    virtual IGUICheckBox* addCheckBox(bool checked, const core::rect<s32>& rectangle,
                                      IGUIElement* parent = nullptr, s32 id = -1,
                                      const wchar_t* text = nullptr) = 0;
    virtual IGUIListBox* addListBox(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                    s32 id = -1, bool drawBackground = false) = 0;
    virtual IGUIMeshViewer* addMeshViewer(const core::rect<s32>& rectangle,
                                          IGUIElement* parent = nullptr, s32 id = -1,
                                          const wchar_t* text = nullptr) = 0;
    virtual IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                                  IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr,
                                                        bool modal = true,
                                                        IGUIElement* parent = nullptr,
                                                        s32 id = -1) = 0;
    virtual IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<s32>& rectangle,
                                          bool border = false, bool wordWrap = true,
                                          IGUIElement* parent = nullptr, s32 id = -1,
                                          bool fillBackground = false) = 0;
    virtual IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<s32>& rectangle,
                                    bool border = true, IGUIElement* parent = nullptr,
                                    s32 id = -1) = 0;
    virtual IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle,
                                    IGUIElement* parent = nullptr, s32 id = -1) = 0;
    //! Without a rectangle the fader covers the screen.
    virtual IGUIInOutFader* addInOutFader(const core::rect<s32>* rectangle = nullptr,
                                          IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUITabControl* addTabControl(const core::rect<s32>& rectangle,
                                          IGUIElement* parent = nullptr,
                                          bool fillbackground = false, bool border = true,
                                          s32 id = -1) = 0;
    virtual IGUITab* addTab(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                            s32 id = -1) = 0;
    virtual IGUIContextMenu* addContextMenu(const core::rect<s32>& rectangle,
                                            IGUIElement* parent = nullptr, s32 id = -1) = 0;
    //! A menu bar along the top of the parent.
    virtual IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUIComboBox* addComboBox(const core::rect<s32>& rectangle,
                                      IGUIElement* parent = nullptr, s32 id = -1) = 0;
    virtual IGUITable* addTable(const core::rect<s32>& rectangle, IGUIElement* parent = nullptr,
                                s32 id = -1, bool drawBackground = false) = 0;

    virtual IGUIElementFactory* getDefaultGUIElementFactory() const = 0;
    //! Appends the factory (grabbed); null is ignored.
    virtual void registerGUIElementFactory(IGUIElementFactory* factoryToAdd) = 0;
    virtual s32 getRegisteredGUIElementFactoryCount() const = 0;
    //! Null for an index outside the count.
    virtual IGUIElementFactory* getGUIElementFactory(s32 index) const = 0;
    //! An element of that type name from the first factory that makes it.
    virtual IGUIElement* addGUIElement(const c8* elementName, IGUIElement* parent = nullptr) = 0;

    //! Writes the tree from start (the root when null) as XML.
    virtual bool saveGUI(const c8* filename, IGUIElement* start = nullptr) = 0;
    virtual bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) = 0;
    //! Adds the elements of a saved GUI under the parent.
    virtual bool loadGUI(const c8* filename, IGUIElement* parent = nullptr) = 0;
    virtual bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) = 0;
    //! The skin's kind and settings.
    virtual void serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options = nullptr) const = 0;
    virtual void deserializeAttributes(io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) = 0;
    virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* node) = 0;
    virtual void readGUIElement(io::IXMLReader* reader, IGUIElement* node) = 0;
};

} // namespace gui
} // namespace viz
