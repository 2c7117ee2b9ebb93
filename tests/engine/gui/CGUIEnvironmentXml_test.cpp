#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/IGUIElementFactory.h"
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
    Probe(IGUIEnvironment* env, IGUIElement* parent, bool silent)
        : IGUIElement(EGUIET_ELEMENT, env, parent, -1, R(0, 0, 100, 100)), Silent(silent)
    {}
    const c8* getTypeName() const override { return Silent ? "silent" : "probe"; }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override
    {
        if (Silent)
            return;
        IGUIElement::serializeAttributes(out, options);
        out->addString("Flavour", Flavour.c_str());
    }
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override
    {
        IGUIElement::deserializeAttributes(in, options);
        Flavour = in->getAttributeAsStringW("Flavour");
    }

    bool Silent;
    core::stringw Flavour;
};

class ProbeFactory : public IGUIElementFactory
{
public:
    explicit ProbeFactory(IGUIEnvironment* env) : Env(env) {}
    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE, IGUIElement*) override { return nullptr; }
    IGUIElement* addGUIElement(const c8* name, IGUIElement* parent) override
    {
        const std::string type(name);
        if (type != "probe" && type != "silent")
            return nullptr;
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
    GuiXmlTest() { registerProbes(Env.get()); }

    static void registerProbes(IGUIEnvironment* env)
    {
        ProbeFactory* f = new ProbeFactory(env);
        env->registerGUIElementFactory(f);
        f->drop();
    }
    Probe* probe(IGUIElement* parent, const wchar_t* flavour, s32 id)
    {
        Probe* p = static_cast<Probe*>(Env->addGUIElement("probe", parent));
        p->Flavour = flavour;
        p->setID(id);
        return p;
    }
    // The whole document the environment writes from start.
    static std::string save(IGUIEnvironment* env, IGUIElement* start = nullptr)
    {
        test::Ref<test::MemoryWriteFile> file(new test::MemoryWriteFile("gui.xml"));
        EXPECT_TRUE(env->saveGUI(file.get(), start));
        return std::string(file->bytes().begin(), file->bytes().end());
    }
    // Loads a document kept in Text (as 8-bit text, or the bytes of a save).
    bool load(IGUIEnvironment* env, const std::string& text, IGUIElement* parent = nullptr)
    {
        Text = text;
        io::IReadFile* file =
            io::createMemoryReadFile(Text.data(), static_cast<s32>(Text.size()), "gui.xml", false);
        const bool ok = env->loadGUI(file, parent);
        file->drop();
        return ok;
    }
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
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // The attribute lists of the subtree, element by element in tree order.
    static std::vector<std::string> attributes(IGUIElement* start)
    {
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
    probe(outer, L"pepper & <herbs>", 2);
    Probe* hidden = probe(outer, L"part", 3);
    hidden->setSubElement(true); // never written
    probe(nullptr, L"sugar", 4)->setVisible(false);
    Env->getSkin()->setColor(EGDC_WINDOW, video::SColor(1, 2, 3, 4));
    Env->getSkin()->setSize(EGDS_BUTTON_HEIGHT, 33);

    const std::string first = save(Env.get());
    const std::string text = narrow(first);
    EXPECT_EQ(first.substr(0, 4), std::string("\xFF\xFE\0\0", 4));
    EXPECT_EQ(count(text, "<viz_gui>"), 1u);
    EXPECT_EQ(count(text, "<element type=\"probe\">"), 3u);
    EXPECT_EQ(count(text, "name=\"Skin\" value=\"windowsMetallic\""), 1u);
    EXPECT_EQ(count(text, "\"part\""), 0u);

    test::Ref<CGUIEnvironment> fresh(new CGUIEnvironment(FileSystem.get(), Driver.get(), nullptr));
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
    before.erase(before.begin() + 3); // the sub-element is not saved
    EXPECT_EQ(attributes(fresh.get()), before);
}

TEST_F(GuiXmlTest, SubtreesAndSilentElements)
{
    Probe* outer = probe(nullptr, L"outer", 1);
    Probe* silent = static_cast<Probe*>(Env->addGUIElement("silent", outer));
    probe(silent, L"inner", 2);

    const std::string text = narrow(save(Env.get(), outer));
    EXPECT_EQ(count(text, "<viz_gui>"), 0u);
    EXPECT_EQ(text.find("<element type=\"probe\">"), text.find('<', text.find("?>")));
    EXPECT_EQ(count(text, "silent"), 0u); // no attributes, no tag: its child stands there
    EXPECT_EQ(count(text, "<element type=\"probe\">"), 2u);

    Env->clear();
    ASSERT_TRUE(load(Env.get(), save(Env.get(), nullptr))); // an empty GUI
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
    Env->getSkin()->setSize(EGDS_MENU_HEIGHT, 77);
    const std::string doc = save(Env.get());
    Env->getSkin()->setSize(EGDS_MENU_HEIGHT, 5);
    Probe* holder = probe(nullptr, L"holder", 9);
    ASSERT_TRUE(load(Env.get(), doc, holder)); // under a parent the skin settings are dropped
    EXPECT_EQ(Env->getSkin()->getSize(EGDS_MENU_HEIGHT), 5);

    const std::string burning = "<viz_gui><attributes><enum name=\"Skin\" value=\"burning\"/>"
                                "<int name=\"MenuHeight\" value=\"61\"/></attributes></viz_gui>";
    ASSERT_TRUE(load(Env.get(), burning));
    EXPECT_EQ(Env->getSkin()->getType(), EGST_BURNING_SKIN);
    EXPECT_EQ(Env->getSkin()->getSize(EGDS_MENU_HEIGHT), 61);
    EXPECT_EQ(Env->getSkin()->getFont(), Env->getBuiltInFont());
    EXPECT_EQ(Env->getAbsoluteRect(), R(0, 0, 320, 480));
}

TEST_F(GuiXmlTest, NestingDeeperThanSixtyFourIsSkipped)
{
    std::string doc;
    for (int i = 0; i < 100; ++i)
        doc += "<element type=\"probe\">";
    for (int i = 0; i < 100; ++i)
        doc += "</element>";
    doc += "<element type=\"probe\"/>";
    ASSERT_TRUE(load(Env.get(), doc));
    int depth = 0;
    for (IGUIElement* e = Env.get(); !e->getChildren().empty(); e = e->getChildren()[0])
        ++depth;
    EXPECT_EQ(depth, 64);
    EXPECT_EQ(Env->getChildren().size(), 2u); // the element after the deep one is read
}

TEST_F(GuiXmlTest, FailuresAnswerFalse)
{
    test::LogCapture log;
    EXPECT_FALSE(Env->loadGUI(static_cast<io::IReadFile*>(nullptr)));
    EXPECT_EQ(log.count("Unable to open GUI file", ELL_ERROR), 1u);
    EXPECT_FALSE(Env->loadGUI("/no/such/gui.xml"));
    EXPECT_EQ(log.count("Unable to open gui file", ELL_ERROR), 1u);
    EXPECT_FALSE(Env->saveGUI("/no/such/dir/gui.xml"));
    EXPECT_FALSE(Env->saveGUI(static_cast<io::IWriteFile*>(nullptr)));

    probe(nullptr, L"long enough to need many writes", 1);
    for (u32 room : {0u, 3u, 200u}) {
        test::Ref<ShortFile> file(new ShortFile(room));
        EXPECT_FALSE(Env->saveGUI(file.get())) << room;
    }
}
