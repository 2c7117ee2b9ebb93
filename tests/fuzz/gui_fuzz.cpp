// Loads arbitrary bytes as a GUI XML file into an environment over a recording
// driver, draws it, feeds it a few events, saves it and loads the save into a
// second environment.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "engine/SEvent.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/IGUIComboBox.h"
#include "engine/gui/IGUIContextMenu.h"
#include "engine/gui/IGUIElementFactory.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUITabControl.h"
#include "engine/gui/IGUITable.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "tests/support/GUITest.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;

namespace
{

// Names read from the document open no files, and the file dialog cannot
// move the process to another directory.
class NoFiles : public io::CFileSystem
{
public:
    // Null means the file could not be opened, so any image, font or other file that a document
    // names is treated as missing.
    io::IReadFile* createAndOpenFile(const c8*) override { return nullptr; }
    io::IWriteFile* createAndWriteFile(const c8*, bool) override { return nullptr; }
    bool changeWorkingDirectoryTo(const c8*) override { return false; }
    // Both overloads agree with the failing open, so a caller that asks first gets the same
    // answer.
    bool existFile(const c8*) override { return false; }
    bool existFile(const core::stringc&) override { return false; }
};

// Made on first use and kept for the life of the process; the driver and every environment share
// this one object.
NoFiles* files()
{
    static NoFiles* fs = new NoFiles;
    return fs;
}

test::RecordingVideoDriver* driver()
{
    // The initialiser runs once, so all runs draw through the same driver. Recording is switched
    // off because the driver outlives each input and a kept list of calls would grow from run to
    // run.
    static test::RecordingVideoDriver* d = [] {
        auto* made = new test::RecordingVideoDriver(core::dimension2d<s32>(320, 480), files());
        made->Recording = false;
        return made;
    }();
    return d;
}

std::vector<uint8_t> save(gui::IGUIEnvironment* env)
{
    // The bytes are copied out before the drop, which gives up the reference to the file that owns
    // them.
    test::MemoryWriteFile* file = new test::MemoryWriteFile("gui.xml");
    env->saveGUI(file);
    std::vector<uint8_t> bytes = file->bytes();
    file->drop();
    return bytes;
}

// Taking the bytes by value gives the memory file a writable buffer of its own. The file is
// dropped before the function returns, so it never outlives that buffer.
bool load(gui::IGUIEnvironment* env, std::vector<uint8_t> bytes)
{
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "gui.xml", false);
    const bool loaded = env->loadGUI(file);
    file->drop();
    return loaded;
}

// Presses, releases, moves, the wheel and the keys that widgets handle.
void play(gui::IGUIEnvironment* env)
{
    // The first press and release lie apart, which makes a drag from (40, 40) to (60, 90). The
    // second pair is a plain click at (160, 240), the middle of the 320 by 480 screen. The keys
    // follow the clicks, so they go to whatever element holds the focus by then.
    const SEvent events[] = {
        test::mouseEvent(EMIE_MOUSE_MOVED, 40, 40),
        test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 40, 40),
        test::mouseEvent(EMIE_MOUSE_MOVED, 60, 90),
        test::mouseEvent(EMIE_LMOUSE_LEFT_UP, 60, 90),
        test::mouseEvent(EMIE_MOUSE_WHEEL, 60, 90, -1.f),
        test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 160, 240),
        test::mouseEvent(EMIE_LMOUSE_LEFT_UP, 160, 240),
        test::keyEvent(KEY_TAB),
        test::keyEvent(KEY_KEY_A, true, L'a'),
        test::keyEvent(KEY_DOWN),
        test::keyEvent(KEY_END),
        test::keyEvent(KEY_BACK),
        test::keyEvent(KEY_RETURN),
        test::keyEvent(KEY_RETURN, false),
        test::keyEvent(KEY_TAB, true, 0, true, true),
    };
    // The screen is drawn after each of the two releases, as a click can open, close or remove
    // elements, and the following events then meet a GUI that has been drawn in its new state.
    for (const SEvent& event : events) {
        env->postEventFromUser(event);
        if (event.EventType == EET_MOUSE_INPUT_EVENT &&
            event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
            env->drawAll();
    }
}

} // namespace

// The result of loading is ignored on purpose: a document that is refused or read only in part
// still leaves an environment that must draw, take events and be saved. Nothing is compared at the
// end, so only a crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    // The timer is process-wide, so it is set back for each input; otherwise behaviour that
    // depends on time would vary with the runs before it.
    os::Timer::setTime(0);
    gui::CGUIEnvironment* env = new gui::CGUIEnvironment(files(), driver(), nullptr);
    load(env, std::vector<uint8_t>(data, data + size));
    env->drawAll();
    // Moves the clock one second past the first draw, so that timed behaviour has advanced by the
    // time the events arrive.
    os::Timer::setTime(1000);
    play(env);
    env->drawAll();
    // Taken after the events, so the save includes whatever they changed. It is a plain byte copy
    // and stays valid once the environment is dropped.
    const std::vector<uint8_t> saved = save(env);
    env->drop();

    // A new environment holds nothing from the first one, so what is drawn from here on comes from
    // the saved bytes alone.
    gui::CGUIEnvironment* again = new gui::CGUIEnvironment(files(), driver(), nullptr);
    load(again, saved);
    again->drawAll();
    again->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // Every kind the default factory makes, filled where a widget holds items.
    gui::CGUIEnvironment* env = new gui::CGUIEnvironment(files(), driver(), nullptr);
    // Parent of all the elements made below, so the save nests them one level down.
    gui::IGUIElement* window = env->addGUIElement("window");
    gui::IGUIElementFactory* factory = env->getDefaultGUIElementFactory();
    // The factory is asked for its own type names, so a type added to it gets into the seed
    // without a change here.
    for (s32 i = 0; i < factory->getCreatableGUIElementTypeCount(); ++i) {
        gui::IGUIElement* made =
            env->addGUIElement(factory->getCreateableGUIElementTypeName(i), window);
        // The factory may give nothing for a name; such a type is left out of the seed.
        if (!made)
            continue;
        // The switch goes by the type the element reports, which is what makes the casts below
        // valid.
        switch (made->getType()) {
        case gui::EGUIET_LIST_BOX:
            static_cast<gui::IGUIListBox*>(made)->addItem(L"salt");
            // Colours item 0, so the item has to be added first.
            static_cast<gui::IGUIListBox*>(made)->setItemOverrideColor(
                0, gui::EGUI_LBC_TEXT, video::SColor(255, 200, 0, 0));
            break;
        case gui::EGUIET_COMBO_BOX:
            static_cast<gui::IGUIComboBox*>(made)->addItem(L"small");
            break;
        case gui::EGUIET_TAB_CONTROL:
            static_cast<gui::IGUITabControl*>(made)->addTab(L"first");
            static_cast<gui::IGUITabControl*>(made)->addTab(L"second");
            break;
        case gui::EGUIET_TABLE:
            static_cast<gui::IGUITable*>(made)->addColumn(L"dish");
            // The column and the row must both exist before cell (0, 0) can be given a text.
            static_cast<gui::IGUITable*>(made)->addRow(0);
            static_cast<gui::IGUITable*>(made)->setCellText(0, 0, L"soup");
            break;
        case gui::EGUIET_MENU: {
            auto* menu = static_cast<gui::IGUIContextMenu*>(made);
            // The last argument asks for a submenu; getSubMenu(0) below is used without a null
            // check and depends on it.
            menu->addItem(L"File", 1, true, true);
            menu->getSubMenu(0)->addItem(L"Open", 2);
            menu->getSubMenu(0)->addSeparator();
            break;
        }
        default:
            break;
        }
    }
    const std::vector<uint8_t> saved = save(env);
    env->drop();
    // The save is in 32-bit characters; as 8-bit text the fuzzer has a quarter to work through.
    std::u32string text;
    // Four bytes make one character, lowest byte first: 41 00 00 00 in hex becomes 0x41, 'A'. An
    // incomplete group at the end is dropped. The top byte is widened to unsigned before its
    // shift, since 24 places could reach the sign bit of an int.
    for (size_t i = 4; i + 3 < saved.size(); i += 4) // after the byte-order mark
        text += static_cast<char32_t>(saved[i] | saved[i + 1] << 8 | saved[i + 2] << 16 |
                                      static_cast<uint32_t>(saved[i + 3]) << 24);
    const std::vector<uint8_t> whole = test::encodeXmlText(text, io::ETF_ASCII);

    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(whole);
    // The first half alone breaks off in the middle of the document, so the reader meets the end
    // of its input early.
    seeds.push_back(std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    // Documents that contradict themselves: nine list items with one text, a negative tab number
    // and column width, a rectangle at the limits of 32-bit integers, a minimum above its maximum,
    // an unknown skin and element, and a table with no root element around it.
    const std::u32string documents[] = {
        U"<viz_gui><element type=\"listBox\"><attributes><int name=\"ItemCount\" value=\"9\"/>"
        U"<string name=\"text0\" value=\"a\"/></attributes></element>"
        U"<element type=\"tabControl\"><element type=\"tab\"><attributes>"
        U"<int name=\"TabNumber\" value=\"-5\"/><bool name=\"Visible\" value=\"true\"/>"
        U"</attributes></element></element></viz_gui>",
        U"<element type=\"table\"><attributes><int name=\"ColumnCount\" value=\"2\"/>"
        U"<int name=\"Column0width\" value=\"-40\"/><int name=\"RowCount\" value=\"3\"/>"
        U"<rect name=\"Rect\" value=\"0, 0, 2147483647, -2147483648\"/></attributes>"
        U"<unknown/><element type=\"spinBox\"><attributes><float name=\"Min\" value=\"9\"/>"
        U"<float name=\"Max\" value=\"-9\"/><int name=\"DecimalPlaces\" value=\"99\"/>"
        U"</attributes></element></element>",
        U"<viz_gui><attributes><enum name=\"Skin\" value=\"burning\"/></attributes>"
        U"<element type=\"messageBox\"><element type=\"fileOpenDialog\"/></element>"
        U"<element type=\"editBox\"><attributes><bool name=\"MultiLine\" value=\"true\"/>"
        U"<string name=\"Caption\" value=\"a&#10;b\"/></attributes></element></viz_gui>",
    };
    // Each of the three documents is stored in both encodings, which gives six seeds beside the
    // two above and starts the fuzzer on both text conversions.
    for (const std::u32string& document : documents)
        for (io::ETEXT_FORMAT format : {io::ETF_ASCII, io::ETF_UTF32_LE})
            seeds.push_back(test::encodeXmlText(document, format));
    return seeds;
}
