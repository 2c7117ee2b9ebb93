/*
 * Checks that a GUI tree written as XML can be read back into the same tree, and that odd or
 * damaged documents are handled predictably. A factory supplies small probe elements, so nesting
 * and attribute handling can be tested apart from the real widgets. The fixture saves an
 * environment to bytes in memory, loads text or saved bytes through a memory file, and flattens
 * trees into lists of attribute lines for comparison. Round-trip tests load a save into a second
 * environment and require the second save to match the first byte for byte. The last test does
 * this with a handwritten document full of real widgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/IGUIComboBox.h"
#include "engine/gui/IGUIContextMenu.h"
#include "engine/gui/IGUIElementFactory.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISpinBox.h"
#include "engine/gui/IGUITab.h"
#include "engine/gui/IGUITabControl.h"
#include "engine/gui/IGUITable.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IReadFile.h"
#include "tests/support/GUITest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryWriteFile.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;

// An element of the type "probe" with one attribute of its own, or, as
// "silent", none at all.
class Probe : public IGUIElement
{
public:
    // Each probe starts with the identifier -1 and a fixed 100 by 100 rectangle, so a test that
    // looks one up later has to give it an identifier first.
    Probe(IGUIEnvironment* env, IGUIElement* parent, bool silent)
        : IGUIElement(EGUIET_ELEMENT, env, parent, -1, R(0, 0, 100, 100)), Silent(silent)
    {}
    const c8* getTypeName() const override { return Silent ? "silent" : "probe"; }
    // A silent probe returns before the base class adds anything, so its list stays empty. That is
    // what lets a test see how the writer treats an element without attributes.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override
    {
        if (Silent)
            return;
        IGUIElement::serializeAttributes(out, options);
        out->addString("Flavour", Flavour.c_str());
    }
    // The base class reads the shared attributes first, then the probe takes its own, in the same
    // order as they are written. Silent is not consulted here, because the type name already fixed
    // it at construction.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override
    {
        IGUIElement::deserializeAttributes(in, options);
        Flavour = in->getAttributeAsStringW("Flavour");
    }

    bool Silent;
    core::stringw Flavour;
};

// Makes both kinds of probe by type name. Creation by enum value answers null, because both kinds
// report the same EGUIET_ELEMENT and could not be told apart that way.
class ProbeFactory : public IGUIElementFactory
{
public:
    explicit ProbeFactory(IGUIEnvironment* env) : Env(env) {}
    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE, IGUIElement*) override { return nullptr; }
    IGUIElement* addGUIElement(const c8* name, IGUIElement* parent) override
    {
        const std::string type(name);
        // Any other name must answer null, so that a type such as "spaceship" still counts as
        // unknown and is logged by the loader.
        if (type != "probe" && type != "silent")
            return nullptr;
        // A null parent is replaced by the root, so the probe has a parent in either case. The
        // creator's reference is then dropped, and the returned pointer is valid only as long as
        // the tree holds the element.
        Probe* p = new Probe(Env, parent ? parent : Env->getRootGUIElement(), type == "silent");
        p->drop();
        return p;
    }
    s32 getCreatableGUIElementTypeCount() const override { return 2; }
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32) const override { return EGUIET_ELEMENT; }
    const c8* getCreateableGUIElementTypeName(s32 i) const override
    {
        return i == 0 ? "probe" : "silent";
    }
    const c8* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE) const override { return nullptr; }

private:
    IGUIEnvironment* Env;
};

// A write file that takes only so many bytes.
class ShortFile : public test::MemoryWriteFile
{
public:
    explicit ShortFile(u32 room) : Room(room) {}
    // Stores as much as still fits and returns that number. With Room at 3, a write of 4 bytes
    // stores 3 and returns 3, and the next write returns 0. The caller must compare the result
    // with the count it asked for to notice the shortage.
    s32 write(const void* buffer, u32 count) override
    {
        const u32 n = count < Room ? count : Room;
        Room -= n;
        return n ? MemoryWriteFile::write(buffer, n) : 0;
    }
    u32 Room;
};

struct GuiXmlTest : test::GUITest
{
    // The base class is constructed first, so Env can be used here. Each test body therefore
    // starts with "probe" and "silent" already known to Env.
    GuiXmlTest() { registerProbes(Env.get()); }

    // Static and given the environment, because a second environment made inside a test knows
    // nothing of the probes until this is called for it too. The local reference is dropped once
    // the environment has the factory.
    static void registerProbes(IGUIEnvironment* env)
    {
        ProbeFactory* f = new ProbeFactory(env);
        env->registerGUIElementFactory(f);
        f->drop();
    }
    Probe* probe(IGUIElement* parent, const wchar_t* flavour, s32 id)
    {
        // The cast holds because ProbeFactory answers the name "probe" with a Probe. A null parent
        // puts the new element under the root.
        Probe* p = static_cast<Probe*>(Env->addGUIElement("probe", parent));
        p->Flavour = flavour;
        p->setID(id);
        return p;
    }
    // The whole document the environment writes from start.
    static std::string save(IGUIEnvironment* env, IGUIElement* start = nullptr)
    {
        test::Ref<test::MemoryWriteFile> file(new test::MemoryWriteFile("gui.xml"));
        // This has to be an EXPECT: the ASSERT macros return without a value, which does not
        // compile in a function that returns a string.
        EXPECT_TRUE(env->saveGUI(file.get(), start));
        return std::string(file->bytes().begin(), file->bytes().end());
    }
    // Loads a document kept in Text (as 8-bit text, or the bytes of a save).
    bool load(IGUIEnvironment* env, const std::string& text, IGUIElement* parent = nullptr)
    {
        // The memory file is built on the buffer of Text, so Text must not be changed while the
        // file is in use. Each load replaces the document kept from the one before.
        Text = text;
        io::IReadFile* file =
            io::createMemoryReadFile(Text.data(), static_cast<s32>(Text.size()), "gui.xml", false);
        // The result is kept aside so that the file is released whether loading succeeded or not.
        const bool ok = env->loadGUI(file, parent);
        file->drop();
        return ok;
    }
    // Keeps the lowest byte of each four-byte little-endian character, which is enough for
    // searching in ASCII text. A character above 255 would come out as a different one. The index
    // starts at 4 to pass the mark, and an incomplete group at the end is ignored.
    static std::string narrow(const std::string& utf32)
    {
        std::string out;
        for (size_t i = 4; i + 3 < utf32.size(); i += 4) // after the byte-order mark
            out += utf32[i];
        return out;
    }
    static size_t count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        // The search resumes one character after each hit, not after its end, so overlapping
        // matches count separately: "aa" is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // The attribute lists of the subtree, element by element in tree order.
    static std::vector<std::string> attributes(IGUIElement* start)
    {
        // The element's own line comes first, then the lines of each child's subtree. Sub-elements
        // are included here although a save leaves them out, so a caller comparing against a
        // loaded tree has to remove their lines.
        std::vector<std::string> out;
        test::Ref<io::CAttributes> attr(new io::CAttributes);
        start->serializeAttributes(attr.get());
        std::string line;
        for (u32 i = 0; i < attr->getAttributeCount(); ++i)
            line += std::string(attr->getAttributeName(static_cast<s32>(i))) + "=" +
                    attr->getAttributeAsString(static_cast<s32>(i)).c_str() + ";";
        out.push_back(line);
        const core::array<IGUIElement*>& children = start->getChildren();
        for (u32 i = 0; i < children.size(); ++i)
            for (const std::string& s : attributes(children[i]))
                out.push_back(s);
        return out;
    }

    std::string Text;
};

} // namespace

TEST_F(GuiXmlTest, SavedTreesLoadBackAndSaveTheSame)
{
    Probe* outer = probe(nullptr, L"salt", 1);
    // The ampersand and angle brackets would break the document if they were written as they
    // stand, so this value shows that they are escaped on saving and restored on loading.
    probe(outer, L"pepper & <herbs>", 2);
    Probe* hidden = probe(outer, L"part", 3);
    hidden->setSubElement(true); // never written
    probe(nullptr, L"sugar", 4)->setVisible(false);
    Env->getSkin()->setColor(EGDC_WINDOW, video::SColor(1, 2, 3, 4));
    Env->getSkin()->setSize(EGDS_BUTTON_HEIGHT, 33);

    const std::string first = save(Env.get());
    const std::string text = narrow(first);
    // The first four bytes are the UTF-32 little-endian byte-order mark. The explicit length 4 is
    // needed because the literal contains zero bytes, where a plain C string would end.
    EXPECT_EQ(first.substr(0, 4), std::string("\xFF\xFE\0\0", 4));
    EXPECT_EQ(count(text, "<viz_gui>"), 1u);
    // Four probes exist but three are written: outer, pepper and sugar. The hidden one is a
    // sub-element, and its flavour must not appear in the text either.
    EXPECT_EQ(count(text, "<element type=\"probe\">"), 3u);
    EXPECT_EQ(count(text, "name=\"Skin\" value=\"windowsMetallic\""), 1u);
    EXPECT_EQ(count(text, "\"part\""), 0u);

    test::Ref<CGUIEnvironment> fresh(new CGUIEnvironment(FileSystem.get(), Driver.get(), nullptr));
    // Must come before the load, or the fresh environment would treat each saved probe as an
    // unknown type.
    registerProbes(fresh.get());
    ASSERT_TRUE(load(fresh.get(), first));
    EXPECT_EQ(fresh->getSkin()->getColor(EGDC_WINDOW), video::SColor(1, 2, 3, 4));
    EXPECT_EQ(fresh->getSkin()->getSize(EGDS_BUTTON_HEIGHT), 33);
    auto* pepper = static_cast<Probe*>(fresh->getElementById(2));
    ASSERT_NE(pepper, nullptr);
    EXPECT_EQ(pepper->Flavour, core::stringw(L"pepper & <herbs>"));
    EXPECT_EQ(pepper->getParent()->getID(), 1);
    EXPECT_FALSE(fresh->getElementById(4)->isVisible());

    EXPECT_EQ(save(fresh.get()), first);
    std::vector<std::string> before = attributes(Env.get());
    // The lines run root, outer, pepper, hidden, sugar, so index 3 is the sub-element. Adding an
    // element before it in this test would move that index.
    before.erase(before.begin() + 3); // the sub-element is not saved
    EXPECT_EQ(attributes(fresh.get()), before);
}

TEST_F(GuiXmlTest, SubtreesAndSilentElements)
{
    Probe* outer = probe(nullptr, L"outer", 1);
    Probe* silent = static_cast<Probe*>(Env->addGUIElement("silent", outer));
    probe(silent, L"inner", 2);

    // Saving from an element other than the root leaves out the surrounding viz_gui tag, so the
    // probe's own tag must be the first one after the XML declaration.
    const std::string text = narrow(save(Env.get(), outer));
    EXPECT_EQ(count(text, "<viz_gui>"), 0u);
    EXPECT_EQ(text.find("<element type=\"probe\">"), text.find('<', text.find("?>")));
    EXPECT_EQ(count(text, "silent"), 0u); // no attributes, no tag: its child stands there
    EXPECT_EQ(count(text, "<element type=\"probe\">"), 2u);

    Env->clear();
    ASSERT_TRUE(load(Env.get(), save(Env.get(), nullptr))); // an empty GUI
    // A document may also begin directly with an element instead of viz_gui. The single child
    // found under the root afterwards shows too that loading the empty GUI added nothing.
    ASSERT_TRUE(load(Env.get(), std::string("<element type=\"probe\"><element type=\"probe\"/>"
                                            "</element>")));
    ASSERT_EQ(Env->getChildren().size(), 1u);
    EXPECT_EQ(Env->getChildren()[0]->getChildren().size(), 1u);
}

TEST_F(GuiXmlTest, StrangersAreLoggedAndLoadingGoesOn)
{
    test::LogCapture log;
    const std::string doc =
        "<?xml version=\"1.0\"?><viz_gui>"
        "<element type=\"spaceship\"><element type=\"probe\"/></element>"
        "<recipe><element type=\"probe\"/></recipe>"
        "<recipe/>"
        "<element><attributes><int name=\"Id\" value=\"5\"/></attributes></element>"
        "</viz_gui>";
    ASSERT_TRUE(load(Env.get(), doc));
    // The two are the "spaceship" and the element that states no type at all. The two strangers
    // counted next are the recipe tags, one with content and one empty.
    EXPECT_EQ(log.count("Could not create GUI element of unknown type", ELL_INFORMATION), 2u);
    EXPECT_EQ(log.count("Found unknown element in virirore GUI file", ELL_INFORMATION), 2u);
    // The probe under the unknown type lands under the root; so does the one
    // inside the stranger element.
    EXPECT_EQ(Env->getChildren().size(), 2u);

    ASSERT_TRUE(load(Env.get(), doc)); // loading again adds again
    EXPECT_EQ(Env->getChildren().size(), 4u);
}

TEST_F(GuiXmlTest, SkinsAreReadOnlyAtTheTop)
{
    // The save records 77 and the live skin is then set to 5, so a load that applied the skin
    // settings under a parent would show up as 77.
    Env->getSkin()->setSize(EGDS_MENU_HEIGHT, 77);
    const std::string doc = save(Env.get());
    Env->getSkin()->setSize(EGDS_MENU_HEIGHT, 5);
    Probe* holder = probe(nullptr, L"holder", 9);
    ASSERT_TRUE(load(Env.get(), doc, holder)); // under a parent the skin settings are dropped
    EXPECT_EQ(Env->getSkin()->getSize(EGDS_MENU_HEIGHT), 5);

    const std::string burning = "<viz_gui><attributes><enum name=\"Skin\" value=\"burning\"/>"
                                "<int name=\"MenuHeight\" value=\"61\"/></attributes></viz_gui>";
    // Without a parent the same kind of settings do apply: the skin is exchanged for the named
    // one, and the menu height of 61 is found on the new skin. The new skin must also have a font,
    // here the built-in one.
    ASSERT_TRUE(load(Env.get(), burning));
    EXPECT_EQ(Env->getSkin()->getType(), EGST_BURNING_SKIN);
    EXPECT_EQ(Env->getSkin()->getSize(EGDS_MENU_HEIGHT), 61);
    EXPECT_EQ(Env->getSkin()->getFont(), Env->getBuiltInFont());
    EXPECT_EQ(Env->getAbsoluteRect(), R(0, 0, 320, 480));
}

TEST_F(GuiXmlTest, NestingDeeperThanSixtyFourIsSkipped)
{
    std::string doc;
    // Of the 100 nested elements the first 64 are created and the inner 36 are skipped. The
    // skipping has to stay in step with the closing tags, or the sibling added after them would
    // end up at the wrong level.
    for (int i = 0; i < 100; ++i)
        doc += "<element type=\"probe\">";
    for (int i = 0; i < 100; ++i)
        doc += "</element>";
    doc += "<element type=\"probe\"/>";
    ASSERT_TRUE(load(Env.get(), doc));
    int depth = 0;
    // Following the first child from the root goes down the deep chain, because that chain was
    // read before the sibling.
    for (IGUIElement* e = Env.get(); !e->getChildren().empty(); e = e->getChildren()[0])
        ++depth;
    EXPECT_EQ(depth, 64);
    EXPECT_EQ(Env->getChildren().size(), 2u); // the element after the deep one is read
}

TEST_F(GuiXmlTest, FailuresAnswerFalse)
{
    test::LogCapture log;
    // The cast picks the overload that takes a file, since a bare nullptr would fit the one taking
    // a name as well. The two expected messages differ only in "GUI" and "gui", which tells the
    // two overloads apart.
    EXPECT_FALSE(Env->loadGUI(static_cast<io::IReadFile*>(nullptr)));
    EXPECT_EQ(log.count("Unable to open GUI file", ELL_ERROR), 1u);
    EXPECT_FALSE(Env->loadGUI("/no/such/gui.xml"));
    EXPECT_EQ(log.count("Unable to open gui file", ELL_ERROR), 1u);
    EXPECT_FALSE(Env->saveGUI("/no/such/dir/gui.xml"));
    EXPECT_FALSE(Env->saveGUI(static_cast<io::IWriteFile*>(nullptr)));

    probe(nullptr, L"long enough to need many writes", 1);
    // Room 0 fails at once, 3 is less than the four-byte mark, and 200 holds the mark and 49
    // characters, so the save breaks off inside the document. Each must be reported as a failure
    // although some bytes were stored.
    for (u32 room : {0u, 3u, 200u}) {
        test::Ref<ShortFile> file(new ShortFile(room));
        EXPECT_FALSE(Env->saveGUI(file.get())) << room;
    }
}

namespace
{

// One attribute of the XML form.
std::string attr(const char* type, const char* name, const std::string& value)
{
    // The value is inserted without escaping, so callers must not pass quotes, ampersands or angle
    // brackets.
    return std::string("<") + type + " name=\"" + name + "\" value=\"" + value + "\"/>";
}

// What every element of the document states: identifier, caption, place, shown, enabled.
std::string common(int id, const char* caption, const char* rect, bool visible = true)
{
    return attr("int", "Id", std::to_string(id)) + attr("string", "Caption", caption) +
           attr("rect", "Rect", rect) + attr("bool", "Visible", visible ? "true" : "false") +
           attr("bool", "Enabled", "true") + attr("bool", "TabStop", "true");
}

std::string node(const char* type, const std::string& attributes,
                    const std::string& children = "")
{
    // The line break after the closing tag puts whitespace between siblings, which the loader has
    // to pass over without taking it for content.
    return std::string("<element type=\"") + type + "\"><attributes>" + attributes +
           "</attributes>" + children + "</element>\n";
}

// The default skin's settings with a face colour, a button height and an OK text of our own.
std::string skinSettings(IGUIEnvironment* env)
{
    test::Ref<IGUISkin> skin(env->createSkin(EGST_WINDOWS_METALLIC));
    test::Ref<io::CAttributes> list(new io::CAttributes);
    skin->serializeAttributes(list.get());
    list->setAttribute("3DFace", video::SColor(255, 0x20, 0x30, 0x40));
    list->setAttribute("ButtonHeight", 31);
    list->setAttribute("MessageBoxOkay", L"Fine");
    // The skin's own list does not name the skin, so the entry that selects it is added by hand
    // ahead of the settings.
    std::string out = attr("enum", "Skin", "windowsMetallic");
    for (u32 i = 0; i < list->getAttributeCount(); ++i) {
        const s32 n = static_cast<s32>(i);
        // The type of each setting becomes its tag, so the button height is written as an int
        // named ButtonHeight with the value 31.
        out += attr(core::stringc(list->getAttributeTypeString(n)).c_str(),
                    list->getAttributeName(n),
                    core::stringc(list->getAttributeAsStringW(n)).c_str()); // as the writer has it
    }
    return out;
}

} // namespace

TEST_F(GuiXmlTest, AWholeGUIFromAFileSavesAndLoadsBackTheSame)
{
    // Each item override needs its flag as well as its colour. Item 0 states only a text colour
    // and item 1 only a highlighted text colour, so the checks can tell a stated override from one
    // left out. Colours are hexadecimal with alpha first: ffff0000 is opaque red.
    const std::string list = common(4, "", "10, 100, 150, 160") + attr("int", "ItemCount", "2") +
                             attr("string", "text0", "salt") + attr("bool", "UseColText0", "true") +
                             attr("color", "ColText0", "ffff0000") +
                             attr("string", "text1", "pepper") +
                             attr("bool", "UseColTextHl1", "true") +
                             attr("color", "ColTextHl1", "ff00ff00");
    // Nothing in the document names the active tab. Starters is stated as hidden and Mains as
    // shown, and the test expects index 1, Mains, to be active after loading.
    const std::string tabs =
        node("tab", common(9, "Starters", "0, 20, 140, 60", false) +
                           attr("int", "TabNumber", "0")) +
        node("tab", common(10, "Mains", "0, 20, 140, 60") + attr("int", "TabNumber", "1"));
    const std::string table =
        common(11, "", "160, 230, 300, 300") + attr("int", "ColumnCount", "2") +
        attr("string", "Column0name", "Dish") + attr("int", "Column0width", "70") +
        attr("string", "Column1name", "Minutes") + attr("int", "Column1width", "50") +
        attr("int", "RowCount", "1") + attr("string", "Row0cell0text", "soup") +
        attr("color", "Row0cell0color", "ff000000") + attr("string", "Row0cell1text", "20") +
        attr("color", "Row0cell1color", "ff0000ff");
    // The submenu is nested in the menu as a child element, and its ParentItem of 0 ties it to the
    // "File" item. The separator states neither text nor command.
    const std::string menu = node(
        "menu",
        common(12, "", "0, 0, 300, 18") + attr("int", "ItemCount", "1") +
            attr("bool", "IsSeparator0", "false") + attr("string", "Text0", "File") +
            attr("int", "CommandID0", "100") + attr("bool", "Enabled0", "true"),
        node("contextMenu", common(13, "", "0, 18, 80, 60", false) +
                                   attr("int", "ParentItem", "0") +
                                   attr("int", "ItemCount", "2") +
                                   attr("bool", "IsSeparator0", "false") +
                                   attr("string", "Text0", "Open") +
                                   attr("int", "CommandID0", "101") +
                                   attr("bool", "Enabled0", "true") +
                                   attr("bool", "IsSeparator1", "true")));
    // The spin box gets its value from its caption, "2.5", which lies on its step of 0.5 and needs
    // the one decimal place. The cauldron and the garnish at the end are there to be refused, one
    // as an unknown type and the other as an unknown tag.
    const std::string window =
        node("button", common(2, "Cook", "10, 30, 100, 50")) +
        node("editBox", common(3, "flour", "10, 60, 150, 80") +
                               attr("int", "MaxChars", "20")) +
        node("listBox", list) +
        node("comboBox", common(5, "", "160, 30, 300, 50") + attr("int", "ItemCount", "2") +
                                attr("string", "Item0Text", "small") +
                                attr("string", "Item1Text", "large") +
                                attr("int", "Selected", "1")) +
        node("spinBox", common(6, "2.5", "160, 60, 300, 80") + attr("float", "Min", "0") +
                               attr("float", "Max", "10") + attr("float", "Step", "0.5") +
                               attr("int", "DecimalPlaces", "1")) +
        node("scrollBar", common(7, "", "160, 100, 300, 115") +
                                 attr("bool", "Horizontal", "true") +
                                 attr("int", "Max", "50") + attr("int", "Value", "20") +
                                 attr("int", "SmallStep", "2") + attr("int", "LargeStep", "10")) +
        node("tabControl",
                common(8, "", "10, 170, 150, 240") + attr("int", "TabHeight", "20") +
                    attr("bool", "Border", "true"),
                tabs) +
        node("table", table) + menu +
        node("cauldron", attr("int", "Id", "99")) + "<garnish/>";
    const std::string doc = "<?xml version=\"1.0\"?>\n<viz_gui><attributes>" +
                            skinSettings(Env.get()) + "</attributes>\n" +
                            node("window", common(1, "Pantry", "5, 5, 315, 470"), window) +
                            "</viz_gui>\n";

    test::LogCapture log;
    ASSERT_TRUE(load(Env.get(), doc));
    EXPECT_EQ(log.count("Could not create GUI element of unknown type", ELL_INFORMATION), 1u);
    EXPECT_EQ(log.count("Found unknown element in virirore GUI file", ELL_INFORMATION), 1u);

    // The file's settings took hold.
    IGUISkin* skin = Env->getSkin();
    EXPECT_EQ(skin->getColor(EGDC_3D_FACE), video::SColor(255, 0x20, 0x30, 0x40));
    EXPECT_EQ(skin->getSize(EGDS_BUTTON_HEIGHT), 31);
    EXPECT_STREQ(skin->getDefaultText(EGDT_MSG_BOX_OK), L"Fine");
    ASSERT_NE(Env->getElementById(1), nullptr);
    EXPECT_EQ(Env->getElementById(1)->getType(), EGUIET_WINDOW);
    EXPECT_STREQ(Env->getElementById(3)->getText(), L"flour");
    auto* box = static_cast<IGUIListBox*>(Env->getElementById(4));
    ASSERT_EQ(box->getItemCount(), 2u);
    EXPECT_EQ(box->getItemOverrideColor(0, EGUI_LBC_TEXT), video::SColor(255, 255, 0, 0));
    EXPECT_FALSE(box->hasItemOverrideColor(0, EGUI_LBC_TEXT_HIGHLIGHT));
    EXPECT_EQ(box->getItemOverrideColor(1, EGUI_LBC_TEXT_HIGHLIGHT), video::SColor(255, 0, 255, 0));
    auto* combo = static_cast<IGUIComboBox*>(Env->getElementById(5));
    EXPECT_EQ(combo->getItemCount(), 2u);
    EXPECT_EQ(combo->getSelected(), 1);
    auto* spin = static_cast<IGUISpinBox*>(Env->getElementById(6));
    EXPECT_EQ(spin->getMax(), 10.f);
    EXPECT_EQ(spin->getStepSize(), 0.5f);
    EXPECT_EQ(spin->getValue(), 2.5f);
    auto* bar = static_cast<IGUIScrollBar*>(Env->getElementById(7));
    EXPECT_EQ(bar->getMax(), 50);
    EXPECT_EQ(bar->getPos(), 20);
    auto* tabControl = static_cast<IGUITabControl*>(Env->getElementById(8));
    ASSERT_EQ(tabControl->getTabCount(), 2);
    EXPECT_EQ(tabControl->getActiveTab(), 1);
    EXPECT_STREQ(tabControl->getTab(0)->getText(), L"Starters");
    auto* grid = static_cast<IGUITable*>(Env->getElementById(11));
    EXPECT_EQ(grid->getColumnCount(), 2);
    ASSERT_EQ(grid->getRowCount(), 1);
    EXPECT_STREQ(grid->getCellText(0, 1), L"20");
    auto* bar12 = static_cast<IGUIContextMenu*>(Env->getElementById(12));
    ASSERT_NE(bar12, nullptr);
    EXPECT_EQ(bar12->getType(), EGUIET_MENU);
    ASSERT_EQ(bar12->getSubMenu(0), Env->getElementById(13));
    EXPECT_EQ(bar12->getSubMenu(0)->getItemCount(), 2u);
    // The refused cauldron left no element behind, so its identifier finds nothing.
    EXPECT_EQ(Env->getElementById(99), nullptr);

    // Saved, loaded into a fresh environment, saved again: the same file and
    // the same attributes, element by element.
    const std::string first = save(Env.get());
    // No probes are registered here, because the document consists of built-in widgets.
    test::Ref<CGUIEnvironment> fresh(new CGUIEnvironment(FileSystem.get(), Driver.get(), nullptr));
    ASSERT_TRUE(load(fresh.get(), first));
    // The log covers both loads, so a count still at 1 means the cauldron was not carried into the
    // saved file.
    EXPECT_EQ(log.count("Could not create GUI element of unknown type", ELL_INFORMATION), 1u);
    EXPECT_EQ(save(fresh.get()), first);
    EXPECT_EQ(attributes(fresh.get()), attributes(Env.get()));
    // One tag for each identifier from 1 to 13. Parts that a widget builds for itself would raise
    // the number if they were written as well.
    EXPECT_EQ(count(narrow(first), "<element type="), 13u);
}
