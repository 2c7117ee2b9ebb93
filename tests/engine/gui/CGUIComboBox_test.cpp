/*
 * Drives a combo box by keys, wheel and mouse and checks that its entries, its shown text and its
 * drop-down list agree. The list exists only while open, has a selection of its own, and hands it
 * to the box when a row is picked. Changes made from code are silent, while those made by input
 * send a notice, which changes() counts. Some tests hand events straight to the box to see whether
 * it consumes them; others use click() and post(), where the event has to reach the right element
 * by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;

// Combo boxes at (10, 10), 100 by 20; drop-down rows are 14 high.
struct ComboBoxTest : test::GUIWidgetTest
{
    // The first entry added becomes the selected one, so a filled box starts at 0 and an empty one
    // at -1.
    CGUIComboBox* combo(std::initializer_list<const wchar_t*> entries)
    {
        CGUIComboBox* box = static_cast<CGUIComboBox*>(Env->addComboBox(R(10, 10, 110, 30)));
        for (const wchar_t* e : entries)
            box->addItem(e);
        Events.Notices.clear();
        return box;
    }
    // Counts since the notices were last cleared, so the tables below hold running totals and not
    // the change per step.
    size_t changes() const { return noticesOf(EGET_COMBO_BOX_CHANGED).size(); }
    static std::wstring shown(const CGUIComboBox* box) { return box->getSelectedText()->getText(); }
};

} // namespace

TEST_F(ComboBoxTest, HoldsAButtonAndTheSelectedText)
{
    CGUIComboBox* box = combo({});
    EXPECT_EQ(box->getType(), EGUIET_COMBO_BOX);
    EXPECT_TRUE(box->isTabStop());
    EXPECT_TRUE(box->isNoClip());
    IGUIButton* button = box->getListButton();
    ASSERT_NE(button, nullptr);
    // Both children keep 2 pixels to the edges: the button ends at 98 and starts at 98 - 15 = 83,
    // and the shown text takes the rest, from 2 to 83.
    EXPECT_EQ(button->getRelativeRect(), R(83, 2, 98, 18)); // "WindowButtonWidth" 15
    EXPECT_TRUE(button->isSubElement());
    EXPECT_FALSE(button->isTabStop());
    IGUIStaticText* text = box->getSelectedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getRelativeRect(), R(2, 2, 83, 18));
    EXPECT_TRUE(text->isSubElement());
    EXPECT_EQ(box->getDropDown(), nullptr);

    forgetDraws();
    box->draw();
    ASSERT_FALSE(Bank->Drawn.empty());
    EXPECT_EQ(Bank->Drawn[0].Index, skin()->getIcon(EGDI_CURSOR_DOWN));
}

TEST_F(ComboBoxTest, EntriesAndTheSelection)
{
    CGUIComboBox* box = combo({});
    EXPECT_EQ(box->getText(), nullptr);
    EXPECT_EQ(box->addItem(L"one"), 0u);
    EXPECT_EQ(box->getSelected(), 0); // the first entry is selected
    EXPECT_EQ(shown(box), L"one");
    box->addItem(L"two");
    // A null text is stored as an empty entry, while null from getItem() means an index out of
    // range.
    box->addItem(nullptr);
    EXPECT_EQ(box->getItem(2), std::wstring(L""));
    EXPECT_EQ(box->getItem(3), nullptr);

    struct Case
    {
        const char* Name;
        void (*Apply)(CGUIComboBox*);
        s32 Selected;
        const wchar_t* Shown;
        u32 Count;
    };
    // The cases build on one another, so their order matters. Removing entry 0 while 1 is selected
    // moves the index to 0, and "two" stays shown. Removing the selected entry itself leaves -1;
    // no neighbour takes its place. An index below -1, or equal to the count, changes nothing.
    const Case cases[] = {
        {"select 1", [](CGUIComboBox* b) { b->setSelected(1); }, 1, L"two", 3},
        {"-2 is ignored", [](CGUIComboBox* b) { b->setSelected(-2); }, 1, L"two", 3},
        {"the count is ignored", [](CGUIComboBox* b) { b->setSelected(3); }, 1, L"two", 3},
        {"removing an entry before keeps the selected one",
         [](CGUIComboBox* b) { b->removeItem(0); }, 0, L"two", 2},
        {"removing one after changes nothing", [](CGUIComboBox* b) { b->removeItem(1); }, 0, L"two",
         1},
        {"out of range removes nothing", [](CGUIComboBox* b) { b->removeItem(5); }, 0, L"two", 1},
        {"-1 clears the shown text", [](CGUIComboBox* b) { b->setSelected(-1); }, -1, L"", 1},
        {"removing the selected one selects none",
         [](CGUIComboBox* b) {
             b->setSelected(0);
             b->removeItem(0);
         },
         -1, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Apply(box);
        EXPECT_EQ(box->getSelected(), c.Selected);
        EXPECT_EQ(shown(box), c.Shown);
        EXPECT_EQ(box->getItemCount(), c.Count);
        // With no selection getText() gives null, and no std::wstring may be built from that.
        if (c.Selected >= 0) {
            EXPECT_EQ(std::wstring(box->getText()), c.Shown);
        }
    }
    box->addItem(L"x");
    box->clear();
    EXPECT_EQ(box->getItemCount(), 0u);
    EXPECT_EQ(box->getSelected(), -1);
    // Adding, selecting, removing and clearing from code have sent no notice at all.
    EXPECT_TRUE(Events.Notices.empty());
}

TEST_F(ComboBoxTest, KeysChangeTheSelectionWhileClosed)
{
    CGUIComboBox* box = combo({L"a", L"b", L"c"});
    struct Case
    {
        EKEY_CODE Key;
        s32 Selected;
        size_t Told;
    };
    // A key that can't move the selection is still consumed but sends nothing: after End the total
    // is 2, and Down on the last entry leaves it there. KEY_NEXT and KEY_PRIOR, the page keys,
    // reach the ends of so short a list.
    const Case cases[] = {{KEY_DOWN, 1, 1}, {KEY_END, 2, 2},  {KEY_DOWN, 2, 2}, {KEY_HOME, 0, 3},
                          {KEY_UP, 0, 3},   {KEY_NEXT, 2, 4}, {KEY_PRIOR, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_TRUE(box->OnEvent(keyEvent(c.Key)));
        EXPECT_EQ(box->getSelected(), c.Selected);
        EXPECT_EQ(shown(box), box->getItem(static_cast<u32>(c.Selected)));
        EXPECT_EQ(changes(), c.Told);
    }
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_KEY_A, true, L'a')));
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_DOWN, false)));
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_ESCAPE))); // closed: passed on

    CGUIComboBox* empty = combo({}); // forgets the events so far
    for (EKEY_CODE key : {KEY_DOWN, KEY_UP, KEY_END, KEY_HOME})
        EXPECT_TRUE(empty->OnEvent(keyEvent(key)));
    // The wheel gets the same check as the keys: with no entries there is nothing to move to, and
    // -1 has to remain.
    empty->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 20, 20, -1.f));
    EXPECT_EQ(empty->getSelected(), -1);
    EXPECT_EQ(changes(), 0u);
}

TEST_F(ComboBoxTest, TheWheelStepsAndIsPassedOn)
{
    CGUIComboBox* box = combo({L"a", L"b", L"c"});
    // A negative turn moves down, a positive or zero one up, so 0.f takes the selection from 1 to
    // 0. At either end the selection stays and no notice is sent, as the second -1.f shows. The
    // event is reported as not consumed even when it changed the selection.
    const struct
    {
        f32 Wheel;
        s32 Selected;
        size_t Told;
    } cases[] = {{-1.f, 1, 1}, {-3.f, 2, 2}, {-1.f, 2, 2}, {1.f, 1, 3}, {0.f, 0, 4}, {2.f, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Wheel);
        EXPECT_FALSE(box->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 20, 20, c.Wheel)));
        EXPECT_EQ(box->getSelected(), c.Selected);
        EXPECT_EQ(changes(), c.Told);
    }
}

TEST_F(ComboBoxTest, TheDropDownShowsUpToFiveRowsBelowTheBox)
{
    struct Case
    {
        const char* Name;
        int Entries;
        s32 Height;
    };
    // Rows are 14 high, and the list has room for at least one and at most five of them: an empty
    // box gives 1 * 14 = 14, two entries 28, nine entries 5 * 14 = 70.
    const Case cases[] = {{"empty", 0, 14}, {"two", 2, 28}, {"nine", 9, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIComboBox* box = combo({});
        for (int i = 0; i < c.Entries; ++i)
            box->addItem(L"entry");
        // Selects the last entry, or -1 for the empty box. The list has to open with that
        // selection, even where the row lies beyond the first five.
        box->setSelected(c.Entries - 1);
        EXPECT_TRUE(box->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 20)));
        IGUIListBox* drop = box->getDropDown();
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->getRelativeRect(), R(0, 20, 100, 20 + c.Height));
        EXPECT_EQ(drop->getItemCount(), static_cast<u32>(c.Entries));
        EXPECT_EQ(drop->getSelected(), c.Entries - 1);
        EXPECT_TRUE(drop->isSubElement());
        EXPECT_EQ(Env->getFocus(), drop);
        EXPECT_EQ(Env->getChildren().getLast(), box); // brought to the front
        // A release outside the drop-down closes it and gives the focus back.
        EXPECT_TRUE(box->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 300, 300)));
        EXPECT_EQ(box->getDropDown(), nullptr);
        EXPECT_EQ(Env->getFocus(), box);
        box->remove();
    }
}

TEST_F(ComboBoxTest, PickingARowSelectsItClosesAndTells)
{
    CGUIComboBox* box = combo({L"a", L"b", L"c"});
    click(20, 20); // on the shown text: opens
    ASSERT_NE(box->getDropDown(), nullptr);
    EXPECT_EQ(changes(), 0u);
    // Hovering moves the drop-down's selection silently.
    post(mouseEvent(EMIE_MOUSE_MOVED, 20, 32 + 14));
    // The list starts at y 30, right below the box, so y 46 is 16 into it and falls in row 1,
    // which spans 14 to 28. The box keeps its own selection until a row is picked.
    EXPECT_EQ(box->getDropDown()->getSelected(), 1);
    EXPECT_EQ(box->getSelected(), 0);
    click(20, 32 + 28); // row 2
    EXPECT_EQ(box->getDropDown(), nullptr);
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_EQ(shown(box), L"c");
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(Env->getFocus(), box);

    // Picking the selected row again still tells.
    click(20, 20);
    ASSERT_NE(box->getDropDown(), nullptr);
    setTime(5000);
    click(20, 32 + 28);
    EXPECT_EQ(box->getDropDown(), nullptr);
    EXPECT_EQ(changes(), 2u);

    // Return released in the drop-down picks its row.
    click(20, 20);
    // The open list has the focus, so Up moves its selection from 2 to 1; the box takes that over
    // only when Return is released.
    post(keyEvent(KEY_UP));
    post(keyEvent(KEY_RETURN, false));
    EXPECT_EQ(box->getDropDown(), nullptr);
    EXPECT_EQ(box->getSelected(), 1);
    EXPECT_EQ(changes(), 3u);
}

TEST_F(ComboBoxTest, TheDropDownClosesOnEscapeTheButtonAndAFocusElsewhere)
{
    CGUIComboBox* box = combo({L"a", L"b"});
    test::TestElement* other = element(R(200, 200, 250, 250));
    struct Case
    {
        const char* Name;
        std::function<void()> Close;
        bool Closed;
    };
    // The focus may stay within the box and its list. Once it goes to another element or to
    // nothing, the list closes; on the box itself it leaves the list open. The button covers x 93
    // to 108 on the screen, so (100, 20) hits it.
    const Case cases[] = {
        {"escape", [&] { EXPECT_TRUE(box->OnEvent(keyEvent(KEY_ESCAPE))); }, true},
        {"the button", [&] { click(100, 20); }, true},
        {"the focus to another element", [&] { Env->setFocus(other); }, true},
        {"the focus to nothing", [&] { Env->setFocus(nullptr); }, true},
        {"the focus to the box itself", [&] { Env->setFocus(box); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before may have left the focus elsewhere, so each one starts from the box.
        Env->setFocus(box);
        box->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 20));
        ASSERT_NE(box->getDropDown(), nullptr);
        c.Close();
        EXPECT_EQ(box->getDropDown() == nullptr, c.Closed);
        if (box->getDropDown())
            box->OnEvent(keyEvent(KEY_ESCAPE));
    }
    EXPECT_EQ(changes(), 0u);
}

TEST_F(ComboBoxTest, SpaceAndReturnToggleOnRelease)
{
    CGUIComboBox* box = combo({L"a"});
    Env->setFocus(box);
    EXPECT_TRUE(box->OnEvent(keyEvent(KEY_SPACE, true, L' ')));
    EXPECT_TRUE(box->getListButton()->isPressed());
    EXPECT_EQ(box->getDropDown(), nullptr);
    EXPECT_TRUE(box->OnEvent(keyEvent(KEY_SPACE, false, L' ')));
    EXPECT_NE(box->getDropDown(), nullptr);
    EXPECT_FALSE(box->getListButton()->isPressed());
    // A release flips the button as well as the list. Space had set the button down, so its
    // release lets it up; Return comes here without a press, so the flip leaves it down.
    EXPECT_TRUE(box->OnEvent(keyEvent(KEY_RETURN, false)));
    EXPECT_EQ(box->getDropDown(), nullptr);
    EXPECT_TRUE(box->getListButton()->isPressed());
}

TEST_F(ComboBoxTest, TheShownTextIsHighlightedWithTheFocus)
{
    CGUIComboBox* box = combo({L"a"});
    // The shown text spans (2, 2) to (83, 18) within a box at (10, 10), which gives this rectangle
    // on the screen.
    auto highlighted = [this] {
        for (const auto& d : Driver->Draws)
            if (d.Rect == R(12, 12, 93, 28) && d.color() == skinColor(EGDC_HIGH_LIGHT))
                return true;
        return false;
    };
    Env->setFocus(box);
    forgetDraws();
    box->draw();
    // The sunken pane is filled in "3DHighlight".
    EXPECT_EQ(Driver->Draws[0].Rect, R(10, 10, 110, 30));
    EXPECT_EQ(Driver->Draws[0].color(), skinColor(EGDC_3D_HIGH_LIGHT));
    ASSERT_FALSE(Font->Draws.empty());
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_HIGH_LIGHT_TEXT));
    EXPECT_TRUE(highlighted());

    Env->setFocus(nullptr);
    forgetDraws();
    box->draw();
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_BUTTON_TEXT));
    EXPECT_FALSE(highlighted());

    Env->setSkin(nullptr);
    forgetDraws();
    box->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(ComboBoxTest, DisabledBoxesPassEverythingOn)
{
    CGUIComboBox* box = combo({L"a", L"b"});
    box->setEnabled(false);
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_DOWN)));
    EXPECT_FALSE(box->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 20)));
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_EQ(box->getDropDown(), nullptr);
}

TEST_F(ComboBoxTest, AttributesWriteEntriesAndReadUpToTheFirstMissingOne)
{
    CGUIComboBox* box = combo({L"a", L"b", L"c"});
    box->setSelected(2);
    box->setTextAlignment(EGUIA_CENTER, EGUIA_LOWERRIGHT);
    test::Ref<io::CAttributes> out(new io::CAttributes);
    box->serializeAttributes(out.get());
    EXPECT_EQ(out->getAttributeAsStringW("Caption"), core::stringw(L"c"));
    // The attributes of the base element come first, so the box's own are found by name and then
    // checked to be the last seven, in this order.
    const s32 at = out->findAttribute("HTextAlign");
    ASSERT_GE(at, 0);
    const char* want[] = {"HTextAlign", "VTextAlign", "Selected", "ItemCount",
                          "Item0Text",  "Item1Text",  "Item2Text"};
    ASSERT_EQ(out->getAttributeCount(), static_cast<u32>(at) + 7);
    for (s32 i = 0; i < 7; ++i)
        EXPECT_STREQ(out->getAttributeName(at + i), want[i]);

    CGUIComboBox* copy = combo({L"x"});
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getItemCount(), 3u);
    EXPECT_EQ(copy->getSelected(), 2);
    EXPECT_EQ(shown(copy), L"c");

    // The count is only an upper limit: reading stops at Item3Text, which does not exist, so three
    // entries come back. Selection 7 is then refused, and 0 remains from adding the first entry
    // anew.
    out->setAttribute("ItemCount", 1000000);
    out->setAttribute("Selected", 7);
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getItemCount(), 3u);
    EXPECT_EQ(copy->getSelected(), 0); // out of range: the first stays selected
}

TEST(ComboBoxWithoutSkin, UsesTheClassicButtonWidth)
{
    // No fixture here: the environment gets null for its three arguments and loses its skin as
    // well. The button falls back to a width of 15, hence 83 to 98 again, and drawing and keys
    // have to work in this state too.
    test::Ref<CGUIEnvironment> env(new CGUIEnvironment(nullptr, nullptr, nullptr));
    env->setSkin(nullptr);
    IGUIComboBox* box = env->addComboBox(R(0, 0, 100, 20));
    CGUIComboBox* combo = static_cast<CGUIComboBox*>(box);
    ASSERT_NE(combo->getListButton(), nullptr);
    EXPECT_EQ(combo->getListButton()->getRelativeRect(), R(83, 2, 98, 18));
    combo->addItem(L"a");
    combo->draw();
    EXPECT_TRUE(combo->OnEvent(keyEvent(KEY_DOWN)));
}
