/*
 * Exercises the GUI environment as a whole: focus, hover, input routing, tab order, drawing
 * layout, lookup, and the caches for fonts and sprite banks. Tests build small trees of recording
 * elements, feed events in through the fixture and then read back what each element was told,
 * together with the environment's own focus and hover pointers. Reference counts are checked as
 * closely as results, since the environment shares ownership of elements, skins and factories with
 * its callers. Several tests walk a table of cases against one environment, so each case starts
 * from the state the previous one left and the order of the rows matters. The font tests at the
 * end also write real files into a temporary directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIElementFactory.h"
#include "engine/gui/IGUIFontBitmap.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/CFileSystem.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/GUITest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

// Takes two corners, not a position and a size: R(20, 0, 30, 10) is 10 wide and 10 high.
typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;
using test::SGUINotice;
using test::TestElement;

struct EnvironmentTest : test::GUITest
{
    // The notices an element received, as kinds.
    static std::vector<s32> kinds(const TestElement* e)
    {
        std::vector<s32> out;
        for (const SGUINotice& n : e->Notices)
            out.push_back(n.Kind);
        return out;
    }
    // Empties the records only. Focus and hover stay as they are in the environment, so a test can
    // go on from its current state and count new notices from zero.
    static void forget(std::initializer_list<TestElement*> elements)
    {
        for (TestElement* e : elements) {
            e->Notices.clear();
            e->Input.clear();
        }
    }
};

} // namespace

TEST_F(EnvironmentTest, StartsWithFontSkinAndFactory)
{
    EXPECT_EQ(Env->getType(), EGUIET_ELEMENT);
    EXPECT_EQ(Env->getRootGUIElement(), Env.get());
    EXPECT_EQ(Env->getAbsoluteRect(), R(0, 0, 320, 480));
    EXPECT_TRUE(Env->isTabGroup());
    EXPECT_EQ(Env->getEnvironment(), Env.get());
    EXPECT_EQ(Env->getRegisteredGUIElementFactoryCount(), 1);
    EXPECT_EQ(Env->getDefaultGUIElementFactory(), Env->getGUIElementFactory(0));
    // One past the end and a negative index both answer null, so callers may probe for the end of
    // the list.
    EXPECT_EQ(Env->getGUIElementFactory(1), nullptr);
    EXPECT_EQ(Env->getGUIElementFactory(-1), nullptr);

    IGUIFont* builtIn = Env->getBuiltInFont();
    ASSERT_NE(builtIn, nullptr);
    IGUISkin* skin = Env->getSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getType(), EGST_WINDOWS_METALLIC);
    EXPECT_EQ(skin->getFont(), builtIn);
    // The static_cast is unchecked and relies on the built-in font being a bitmap font. The skin
    // must draw its icons from the very bank that belongs to that font.
    EXPECT_EQ(skin->getSpriteBank(), static_cast<IGUIFontBitmap*>(builtIn)->getSpriteBank());

    // createSkin hands its one reference to the caller. Setting the same skin twice may add only
    // one more, so the count goes from 1 to 2 and not to 3. The final drop gives up the caller's
    // share, and the environment's keeps the skin alive.
    IGUISkin* other = Env->createSkin(EGST_BURNING_SKIN);
    EXPECT_EQ(other->getFont(), builtIn);
    EXPECT_EQ(other->getReferenceCount(), 1);
    Env->setSkin(other);
    Env->setSkin(other);
    EXPECT_EQ(other->getReferenceCount(), 2);
    other->drop();
}

TEST(GUIEnvironmentAlone, WithoutDriverThereIsNoFont)
{
    // Must be constructed before the environment, because the error is logged while the
    // environment's constructor runs.
    test::LogCapture log;
    test::Ref<CGUIEnvironment> env(new CGUIEnvironment(nullptr, nullptr, nullptr));
    EXPECT_EQ(log.count("Error: Could not load built-in Font. Did you compile without the BMP "
                        "loader?",
                        ELL_ERROR),
              1u);
    EXPECT_EQ(env->getBuiltInFont(), nullptr);
    ASSERT_NE(env->getSkin(), nullptr);
    EXPECT_EQ(env->getSkin()->getFont(), nullptr);
    EXPECT_EQ(env->getSkin()->getSpriteBank(), nullptr);
    EXPECT_EQ(env->getAbsoluteRect(), R(0, 0, 0, 0));
    // Nothing is compared here: the call passes by returning normally with neither a driver nor a
    // font present.
    env->drawAll();
    EXPECT_FALSE(env->saveGUI("nowhere.xml"));
}

// A change of focus tells the old holder first and the new one second, and either can refuse. The
// Element of each notice names the other side: the loser sees who takes over, the winner sees who
// had it before, or null if nobody did.
TEST_F(EnvironmentTest, FocusMovesWithNotices)
{
    TestElement* a = element(R(0, 0, 10, 10));
    TestElement* b = element(R(20, 0, 30, 10));

    EXPECT_TRUE(Env->setFocus(a));
    EXPECT_EQ(kinds(a), std::vector<s32>{EGET_ELEMENT_FOCUSED});
    EXPECT_EQ(a->Notices[0].Element, nullptr);
    EXPECT_FALSE(Env->setFocus(a)); // already there
    EXPECT_TRUE(Env->setFocus(b));
    // Notices pile up until forget is called, so the list still begins with the notice from the
    // first setFocus.
    EXPECT_EQ(kinds(a), (std::vector<s32>{EGET_ELEMENT_FOCUSED, EGET_ELEMENT_FOCUS_LOST}));
    EXPECT_EQ(a->Notices[1].Element, b);
    EXPECT_EQ(b->Notices[0].Element, a);
    EXPECT_TRUE(Env->hasFocus(b));

    // The holder's refusal blocks both ways of losing the focus, a move to another element and a
    // plain removal.
    b->RefuseFocusLoss = true;
    EXPECT_FALSE(Env->setFocus(a));
    EXPECT_FALSE(Env->removeFocus(b));
    EXPECT_EQ(Env->getFocus(), b);
    b->RefuseFocusLoss = false;

    a->RefuseFocus = true;
    EXPECT_FALSE(Env->setFocus(a)); // b already heard it loses the focus; it keeps it
    EXPECT_EQ(Env->getFocus(), b);
    a->RefuseFocus = false;

    forget({a, b});
    EXPECT_TRUE(Env->removeFocus(a)); // a stranger takes it away without a notice
    EXPECT_EQ(Env->getFocus(), nullptr);
    EXPECT_TRUE(b->Notices.empty());
    // With nothing focused there is nothing to take away, and the call still reports success.
    EXPECT_TRUE(Env->removeFocus(a));

    EXPECT_TRUE(Env->setFocus(a));
    EXPECT_TRUE(Env->setFocus(Env.get())); // the root removes the focus
    EXPECT_EQ(Env->getFocus(), nullptr);
}

TEST_F(EnvironmentTest, FocusAndHoverKeepRemovedElementsAlive)
{
    TestElement* a = element(R(0, 0, 10, 10));
    Env->setFocus(a);
    post(mouseEvent(EMIE_MOUSE_MOVED, 5, 5));
    // This reference has to be taken before remove(), which ends the parent's hold. It also keeps
    // the pointer valid for the count after clear(), when focus and hover have let go as well.
    a->grab();
    a->remove();
    EXPECT_EQ(a->getReferenceCount(), 3); // ours, the focus and the hover
    Env->clear();
    EXPECT_EQ(a->getReferenceCount(), 1);
    a->drop();
}

TEST_F(EnvironmentTest, HoverSendsLeftThenHovered)
{
    TestElement* a = element(R(0, 0, 10, 10));
    TestElement* b = element(R(20, 0, 30, 10));
    post(mouseEvent(EMIE_MOUSE_MOVED, 5, 5));
    EXPECT_EQ(kinds(a), std::vector<s32>{EGET_ELEMENT_HOVERED});
    post(mouseEvent(EMIE_MOUSE_MOVED, 6, 6)); // the same element: nothing
    EXPECT_EQ(a->Notices.size(), 1u);
    post(mouseEvent(EMIE_MOUSE_MOVED, 25, 5));
    EXPECT_EQ(kinds(a), (std::vector<s32>{EGET_ELEMENT_HOVERED, EGET_ELEMENT_LEFT}));
    EXPECT_EQ(kinds(b), std::vector<s32>{EGET_ELEMENT_HOVERED});
    EXPECT_EQ(Env->getHovered(), b);

    forget({a, b});
    // b was hovered until now, yet it hears no EGET_ELEMENT_LEFT when the pointer moves to where
    // there is no element at all. The root covers 320 by 480, so 1000, 1000 lies outside it.
    post(mouseEvent(EMIE_MOUSE_MOVED, 1000, 1000)); // off every element, the root too
    EXPECT_TRUE(b->Notices.empty());
    EXPECT_EQ(Env->getHovered(), nullptr);
    post(mouseEvent(EMIE_MOUSE_MOVED, 100, 100)); // the root itself
    EXPECT_EQ(Env->getHovered(), Env.get());
}

// A press first settles the focus and is then delivered to the focused element. Once an element
// has the focus it receives mouse input wherever the pointer is, and the hovered element gets
// mouse input only when nothing is focused.
TEST_F(EnvironmentTest, PressesMoveTheFocusAndInputGoesToIt)
{
    TestElement* a = element(R(0, 0, 10, 10));
    TestElement* b = element(R(20, 0, 30, 10));
    struct Case
    {
        const char* Name;
        s32 X, Y;
        TestElement* Focus; // after the press
        TestElement* Gets;  // the element the press reaches
    };
    // The rows depend on each other. The last one expects a to keep the focus and get a press far
    // outside its rectangle, which holds only because the row before it focused a.
    const Case cases[] = {
        {"press on a", 5, 5, a, a},
        {"press on b", 25, 5, b, b},
        {"press on the root's empty space removes the focus", 100, 100, nullptr, nullptr},
        {"press on a again", 5, 5, a, a},
        {"press outside the root leaves the focus", 1000, 5, a, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        forget({a, b});
        post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y));
        EXPECT_EQ(Env->getFocus(), c.Focus);
        // Counts both elements, so a press that reached the wrong one as well as the right one
        // would fail. With a null Gets, neither may have received anything.
        for (TestElement* e : {a, b})
            EXPECT_EQ(e->Input.size(), e == c.Gets ? 1u : 0u);
    }

    // Unabsorbed input with a focus answers false and goes nowhere else.
    forget({a, b});
    // a still has the focus from the last case, so it gets this move although the pointer is over
    // b.
    EXPECT_FALSE(post(mouseEvent(EMIE_MOUSE_MOVED, 25, 5)));
    EXPECT_EQ(a->Input.size(), 1u);
    EXPECT_TRUE(b->Input.empty());
    a->AbsorbInput = true;
    EXPECT_TRUE(post(keyEvent(KEY_KEY_A, true, L'a')));
    EXPECT_FALSE(post(SEvent{99, {}})); // other kinds are not the GUI's

    Env->removeFocus(a);
    b->AbsorbInput = true;
    EXPECT_TRUE(post(mouseEvent(EMIE_MOUSE_MOVED, 25, 5))); // no focus: the hovered element
    EXPECT_FALSE(post(keyEvent(KEY_KEY_A, true, L'a')));    // keys need a focus
}

TEST_F(EnvironmentTest, ElementsMayRemoveThemselvesWhileHandlingInput)
{
    // Handling a key, the element gives up the focus and leaves its parent, the
    // last two holders besides the environment's hand-over, then goes on.
    struct Vanishing : TestElement
    {
        using TestElement::TestElement;
        bool OnEvent(const SEvent& event) override
        {
            // Only the key triggers the removal. Other events keep TestElement's handling.
            if (event.EventType != EET_KEY_INPUT_EVENT)
                return TestElement::OnEvent(event);
            Environment->removeFocus(this);
            remove();
            // Writes to a member after the focus and the parent have released the element, so the
            // object must still exist at this point. Only a reference held by the environment for
            // the length of the call can guarantee that.
            Text = L"still here";
            return true;
        }
    };
    Vanishing* v = new Vanishing(Env.get(), Env.get(), 1, R(0, 0, 10, 10));
    // Gives up the creation reference, which leaves the parent as the owner until the element
    // removes itself.
    v->drop();
    Env->setFocus(v);
    EXPECT_TRUE(post(keyEvent(KEY_KEY_A)));
    EXPECT_TRUE(Env->getChildren().empty());
    EXPECT_EQ(Env->getFocus(), nullptr);
}

TEST_F(EnvironmentTest, TabFollowsTheOrders)
{
    TestElement* group = element(R(0, 0, 100, 100));
    group->setTabGroup(true);
    group->setTabStop(true);
    group->setTabOrder(0);
    TestElement* stops[3];
    // Creation order and tab order differ on purpose in the checks: the orders 2, 0, 1 make the
    // tab sequence stops[1], stops[2], stops[0], so following child order instead would fail.
    const s32 orders[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        stops[i] = element(R(0, 0, 5, 5), group, orders[i]);
        stops[i]->setTabStop(true);
        stops[i]->setTabOrder(orders[i]);
    }
    TestElement* other = element(R(0, 0, 100, 100));
    other->setTabGroup(true);
    other->setTabStop(true);
    other->setTabOrder(1);
    // A stop in the second group with order 0, the same as stops[1] has. Tab must not stray to it
    // while the focus is in the first group.
    TestElement* inOther = element(R(0, 0, 5, 5), other, 9);
    inOther->setTabStop(true);
    inOther->setTabOrder(0);

    struct Case
    {
        const char* Name;
        bool Shift, Control;
        IGUIElement* Want;
    };
    // After the first row the focus is put on stops[1], order 0. Tab then gives order 1
    // (stops[2]), order 2 (stops[0]) and wraps to order 0. Ctrl+Tab lands on the group element
    // itself rather than on a stop inside it, and with two groups of orders 0 and 1 both
    // directions wrap after one step.
    const Case cases[] = {
        {"Tab from nothing finds no stop outside the groups", false, false, nullptr},
        {"Tab", false, false, stops[2]},
        {"Tab", false, false, stops[0]},
        {"Tab wraps around in the group", false, false, stops[1]},
        {"Shift+Tab goes back", true, false, stops[0]},
        {"Ctrl+Tab goes to the next group", false, true, other},
        {"Ctrl+Tab wraps to the first group", false, true, group},
        {"Ctrl+Shift+Tab", true, true, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        press(KEY_TAB, 0, c.Shift, c.Control);
        EXPECT_EQ(Env->getFocus(), c.Want);
        // The row that wants null leaves no focus, so the later rows are given a starting point
        // inside the group.
        if (!c.Want)
            Env->setFocus(stops[1]);
    }
}

TEST_F(EnvironmentTest, TabWithoutGroupsVisitsEveryStop)
{
    TestElement* e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = element(R(0, 0, 5, 5), nullptr, i);
        e[i]->setTabStop(true);
        // An order of -1 asks for one to be assigned. The third stop ends up with 3, and the stops
        // are visited in the order they were made.
        e[i]->setTabOrder(-1);
    }
    EXPECT_EQ(e[2]->getTabOrder(), 3);
    press(KEY_TAB);
    EXPECT_EQ(Env->getFocus(), e[0]);
    press(KEY_TAB);
    EXPECT_EQ(Env->getFocus(), e[1]);
    // Back to no focus, so that the next Shift+Tab has no current stop to count from.
    Env->removeFocus(e[1]);
    press(KEY_TAB, 0, true);
    EXPECT_EQ(Env->getFocus(), e[2]); // Shift+Tab from nothing: the highest
    e[1]->setVisible(false);
    press(KEY_TAB, 0, true);
    EXPECT_EQ(Env->getFocus(), e[0]);            // invisible stops are passed over
    EXPECT_TRUE(press(KEY_TAB, 0, false, true)); // Ctrl+Tab with no group: focus removed
    EXPECT_EQ(Env->getFocus(), nullptr);
}

// An unabsorbed GUI event climbs from the element to its parent, and the root passes it to the
// user's receiver, whose answer becomes the result.
TEST_F(EnvironmentTest, GUIEventsReachingTheRootGoToTheUser)
{
    TestElement* a = element(R(0, 0, 10, 10));
    SEvent e;
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = a;
    e.GUIEvent.Element = nullptr;
    e.GUIEvent.EventType = EGET_BUTTON_CLICKED;
    Events.Absorb = true;
    EXPECT_TRUE(a->OnEvent(e));
    ASSERT_EQ(Events.Notices.size(), 1u);
    EXPECT_EQ(Events.Notices[0].Caller, a);

    e.GUIEvent.Caller = Env.get(); // about the root itself: kept back
    EXPECT_FALSE(Env->OnEvent(e));
    // Key and mouse events that arrive at the root are not passed on to the user from here. The
    // count of 1 below covers all three refused events.
    EXPECT_FALSE(Env->OnEvent(keyEvent(KEY_KEY_A)));
    EXPECT_FALSE(Env->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 0, 0)));
    EXPECT_EQ(Events.Notices.size(), 1u);
    // An event kind the root does not know is forwarded, and the true comes from the receiver's
    // Absorb flag. Once the receiver is null, the same event answers false.
    EXPECT_TRUE(Env->OnEvent(SEvent{7, {}}));
    Env->setUserEventReceiver(nullptr);
    EXPECT_FALSE(Env->OnEvent(SEvent{7, {}}));
}

TEST_F(EnvironmentTest, DrawAllLaysTheTreeOutOnTheTurnedScreen)
{
    TestElement* corner = element(R(300, 440, 320, 480));
    // With all four edges tied to the lower right, the element keeps its size and its distance
    // from that corner. It is 20 by 40 and touches the corner, so on a 480 by 320 root it lies at
    // 480 - 20 = 460 and 320 - 40 = 280.
    corner->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT,
                              EGUIA_LOWERRIGHT);
    struct Case
    {
        video::E_ORTHO_ORIENTATION Orientation;
        R Root, Corner;
    };
    // Quarter turns swap the root's width and height, a half turn does not. The last row returns
    // to the start, which shows that repeated resizing loses nothing.
    const Case cases[] = {
        {video::EOO_90, R(0, 0, 480, 320), R(460, 280, 480, 320)},
        {video::EOO_180, R(0, 0, 320, 480), R(300, 440, 320, 480)},
        {video::EOO_270, R(0, 0, 480, 320), R(460, 280, 480, 320)},
        {video::EOO_0, R(0, 0, 320, 480), R(300, 440, 320, 480)},
    };
    u32 frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Orientation));
        Driver->setOrthoOrientation(c.Orientation);
        setTime(1000 + frame);
        Env->drawAll();
        EXPECT_EQ(Env->getAbsoluteRect(), c.Root);
        EXPECT_EQ(Env->getAbsoluteClipRect(), c.Root);
        EXPECT_EQ(corner->getAbsoluteRect(), c.Corner);
        // Raises frame as part of the check, so the next line subtracts 1 to get the time set
        // before drawing. In the first round the time is 1000, frame becomes 1, and 1000 + 1 - 1
        // is expected.
        EXPECT_EQ(corner->Draws, static_cast<int>(++frame));
        EXPECT_EQ(corner->LastPostRender, 1000 + frame - 1);
    }
}

TEST_F(EnvironmentTest, ClearRemovesEveryElementButKeepsTheRest)
{
    TestElement* a = element(R(0, 0, 10, 10));
    element(R(0, 0, 10, 10), a);
    element(R(0, 0, 10, 10));
    Env->setFocus(a);
    post(mouseEvent(EMIE_MOUSE_MOVED, 5, 5));
    // Remembered before clearing so the same objects, not just equal replacements, are expected
    // afterwards.
    IGUISkin* skin = Env->getSkin();
    IGUIFont* font = Env->getBuiltInFont();
    Env->clear();
    EXPECT_TRUE(Env->getChildren().empty());
    EXPECT_EQ(Env->getFocus(), nullptr);
    EXPECT_EQ(Env->getHovered(), nullptr);
    EXPECT_EQ(Env->getSkin(), skin);
    EXPECT_EQ(Env->getBuiltInFont(), font);
}

TEST_F(EnvironmentTest, ElementsAreFoundByIdAndName)
{
    TestElement* a = element(R(0, 0, 10, 10), nullptr, 5);
    TestElement* deep = element(R(0, 0, 10, 10), a, 6);
    deep->setName("Deep");
    TestElement* twin = element(R(0, 0, 10, 10), nullptr, 6);
    EXPECT_EQ(Env->getElementById(0), Env.get());
    // Both deep and twin have id 6. The search goes down into a before moving on to a's sibling,
    // so deep is found first. Given twin as the start, the search counts the start element itself.
    EXPECT_EQ(Env->getElementById(6), deep);
    EXPECT_EQ(Env->getElementById(6, twin), twin);
    EXPECT_EQ(Env->getElementById(42), nullptr);
    EXPECT_EQ(Env->getElementByName(""), Env.get());
    EXPECT_EQ(Env->getElementByName("Deep"), deep);
    // Element names are matched with their case, unlike sprite bank and font names.
    EXPECT_EQ(Env->getElementByName("deep"), nullptr);
}

TEST_F(EnvironmentTest, SpriteBanksAreCachedByName)
{
    test::LogCapture log;
    IGUISpriteBank* bank = Env->addEmptySpriteBank("Icons");
    ASSERT_NE(bank, nullptr);
    // A taken name answers null instead of the existing bank, and the comparison ignores case.
    EXPECT_EQ(Env->addEmptySpriteBank("icons"), nullptr);
    EXPECT_EQ(Env->getSpriteBank("ICONS"), bank);
    EXPECT_EQ(Env->getSpriteBank("Missing.Bank"), nullptr);
    EXPECT_EQ(log.count("Could not load sprite bank because the file does not exist", ELL_ERROR),
              1u);
    ASSERT_EQ(log.lines().size(), 1u);
    // The hint keeps the spelling the caller used, although the lookup ignores case.
    EXPECT_EQ(log.lines()[0].Hint, "Missing.Bank");
}

TEST_F(EnvironmentTest, TrueTypeCallsDoNothing)
{
    EXPECT_EQ(Env->getTTFont("a.ttf", 12), nullptr);
    // The cast selects the overload that takes an open file.
    EXPECT_EQ(Env->getTTFont(static_cast<io::IReadFile*>(nullptr), 12), nullptr);
    // Removal reports success even though nothing was ever loaded.
    EXPECT_TRUE(Env->removeTTFont("a.ttf", 12));
    EXPECT_TRUE(Env->removeTTFontFace("a.ttf"));
}

TEST_F(EnvironmentTest, FactoriesAreAskedInOrder)
{
    struct Named : IGUIElement
    {
        Named(IGUIEnvironment* env, IGUIElement* parent)
            : IGUIElement(EGUIET_ELEMENT, env, parent, 77, R(0, 0, 1, 1))
        {}
    };
    // A factory that knows one name and answers null for others. Null is how a factory passes,
    // leaving the environment to ask the next or to give up.
    struct Factory : IGUIElementFactory
    {
        explicit Factory(IGUIEnvironment* e) : Env(e) {}
        IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE, IGUIElement*) override { return nullptr; }
        IGUIElement* addGUIElement(const c8* name, IGUIElement* parent) override
        {
            if (std::string(name) != "probe")
                return nullptr;
            // The new element starts with one reference and its parent takes a second, so after
            // the drop the parent is the sole owner and the returned pointer stays valid. That
            // needs a parent in every case, hence the fallback to the root.
            IGUIElement* e = new Named(Env, parent ? parent : Env->getRootGUIElement());
            e->drop();
            return e;
        }
        s32 getCreatableGUIElementTypeCount() const override { return 1; }
        EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32) const override { return EGUIET_ELEMENT; }
        const c8* getCreateableGUIElementTypeName(s32) const override { return "probe"; }
        const c8* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE) const override
        {
            return "probe";
        }
        // Held without a reference: the environment owns the factory, and a counted pointer back
        // would keep both alive for good.
        IGUIEnvironment* Env;
    };
    // A null factory is ignored, and the count stays at the default factory alone.
    Env->registerGUIElementFactory(nullptr);
    EXPECT_EQ(Env->getRegisteredGUIElementFactoryCount(), 1);
    Factory* factory = new Factory(Env.get());
    Env->registerGUIElementFactory(factory);
    factory->drop();
    EXPECT_EQ(factory->getReferenceCount(), 1); // the environment's
    EXPECT_EQ(Env->getGUIElementFactory(1), factory);

    TestElement* parent = element(R(0, 0, 50, 50));
    IGUIElement* made = Env->addGUIElement("probe", parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getParent(), parent);
    EXPECT_EQ(made->getReferenceCount(), 1);
    // Neither the default factory nor the added one knows this name, so the result is null.
    EXPECT_EQ(Env->addGUIElement("nothing"), nullptr);
}

namespace
{

struct FontFileTest : EnvironmentTest
{
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/viz_gui_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed cleanup cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    std::string path(const std::string& name) const { return Dir + "/" + name; }

    std::string Dir;
};

// A 24-bit marker font of two glyphs, 4 and 6 wide.
test::Bytes twoGlyphBmp()
{
    const int w = 12, h = 10;
    test::Bytes rgb(static_cast<size_t>(w * h * 3));
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Rows follow each other from the top with three bytes per pixel: the marker at 4, 8
        // starts at byte (8 * 12 + 4) * 3 = 300 of 360.
        uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    // The background goes in first, since it covers the whole image and would wipe out the
    // markers. Yellow marks a glyph's upper left corner and red its lower right: 0, 0 to 4, 8 is 4
    // wide, and 4, 0 to 10, 8 is 6 wide.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set(x, y, 0, 0, 255);
    set(0, 0, 255, 255, 0);
    set(1, 0, 255, 0, 0);
    set(4, 0, 255, 255, 0);
    set(4, 8, 255, 0, 0);
    set(10, 8, 255, 0, 0);
    return test::makeBmp24(w, h, rgb);
}

} // namespace

TEST_F(FontFileTest, FontsLoadOnceWhateverTheCase)
{
    test::writeFile(path("Menu.bmp"), twoGlyphBmp());
    test::LogCapture log;
    IGUIFont* font = Env->getFont(path("Menu.bmp").c_str());
    ASSERT_NE(font, nullptr);
    // Glyphs are assigned to characters from the space onwards, so the space is the 4 wide one and
    // the exclamation mark the 6 wide one, 10 together.
    EXPECT_EQ(font->getDimension(L" !").Width, 10);
    std::string upper = path("MENU.BMP");
    // Changes the directory part too, so on a file system that respects case the path names no
    // file. The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Env->getFont(upper.c_str()), font); // a cache hit, no file needed
    EXPECT_EQ(Env->getBuiltInFont(), Env->getSkin()->getFont());

    EXPECT_EQ(Env->getFont("#DefaultFont"), nullptr); // the search uses "#defaultfont"
    EXPECT_EQ(log.count("Could not load font because the file does not exist", ELL_ERROR), 1u);
    EXPECT_EQ(log.lines().back().Hint, "#defaultfont");
}

TEST_F(FontFileTest, XmlFontsResolveTexturesBesideThemselves)
{
    test::writeFile(path("glyphs.bmp"), twoGlyphBmp());
    test::writeFile(path("font.xml"),
                    std::string("<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
                                "<Texture index=\"0\" filename=\"glyphs.bmp\"/>\n"
                                "<c c=\"a\" r=\"0,0,4,8\"/><c c=\"b\" r=\"4,0,10,8\"/>\n"
                                "</font>\n"));
    test::writeFile(path("vector.xml"), std::string("<font type=\"vector\"></font>"));
    // Taken before loading, so that the check below notices if resolving the texture leaves the
    // working directory changed.
    const std::string cwd = FileSystem->getWorkingDirectory();

    IGUIFont* font = Env->getFont(path("font.xml").c_str());
    ASSERT_NE(font, nullptr);
    // The widths come from the r attributes: 4 - 0 for a and 10 - 4 for b.
    EXPECT_EQ(font->getDimension(L"ab").Width, 10);
    EXPECT_EQ(std::string(FileSystem->getWorkingDirectory()), cwd);

    test::LogCapture log;
    // The file exists and parses, but its type is refused with one error and a null font.
    EXPECT_EQ(Env->getFont(path("vector.xml").c_str()), nullptr);
    EXPECT_EQ(log.count("Unable to load font, XML vector fonts are not supported yet", ELL_ERROR),
              1u);
}
