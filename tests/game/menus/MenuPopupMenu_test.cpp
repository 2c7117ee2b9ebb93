/*
 * Drives the popup dialog and the trophy list through simulated taps, drags and script commands,
 * then checks the text shown, callbacks, tags and list position. The dialog tests put a recording
 * popup underneath, so the value handed down when the dialog closes can be compared with the
 * static tag. The trophy tests open the menu, move its list by touch and compare the movie's
 * position with the menu's own copy. Touch effects are read only after frames have run.
 */
#include "game/menus/MenuPopupMenu.h"

#include <algorithm>

#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuTrophy.h"
#include "game/save/GameSetting.h"
#include "swf/base/rect.h"
#include "swf/movie/character.h"
#include "swf/script/as_value.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

//! A popup that keeps the number each resume brings.
class ResumeRecorder : public MenuBase
{
public:
    static MenuBase* construct() { return new ResumeRecorder; }
    // A resume without an op is stored as -1, so it can't pass for a tag.
    void onResume(const OP* op) override { s_values.push_back(op ? op->value() : -1); }
    static std::vector<long> s_values;
};

std::vector<long> ResumeRecorder::s_values;

class DialogTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        // A fatal gtest assertion returns only from the function it is in, so the base's failure
        // has to be checked here before Menus is used.
        if (HasFatalFailure())
            return;
        // The list is static and outlives each fixture; values from an earlier test would
        // otherwise remain.
        ResumeRecorder::s_values.clear();
        Menus->registerMenu("Below", "", ResumeRecorder::construct, 1);
        Menus->switchMenu("Info");
        Menus->pushPopupMenu("Below", false);
        frame();
    }
    MenuBase* popup() const { return Menus->menus()[Menus->find("PopupMenu")].menu.get(); }
    static void yes(void* user) { static_cast<std::vector<std::string>*>(user)->push_back("yes"); }
    static void no(void* user) { static_cast<std::vector<std::string>*>(user)->push_back("no"); }
    //! Taps the popup's button at its centre and runs the frames its
    //! commands take.
    void press(int x, int y)
    {
        tap(x, y);
        for (int i = 0; i < 8; ++i)
            frame();
    }
    std::vector<std::string> Answers;
};

} // namespace

TEST_F(DialogTest, AnswersCallBackOnceAndCloseWithTheirTag)
{
    struct Case
    {
        bool prompt;
        int x, y; // the button tapped
        std::vector<std::string> answers;
        long tag;
    } cases[] = {{false, 155, 222, {"yes"}, 3276},
                 {false, 325, 222, {"no"}, 3020},
                 // A prompt after a "yes" keeps its tag.
                 {true, 240, 222, {"yes"}, 3276}};
    // Order matters: the "no" case leaves 3020, so the prompt's 3276 can't be left over from the
    // case just before it.
    for (const Case& c : cases) {
        Answers.clear();
        ResumeRecorder::s_values.clear();
        if (c.prompt)
            MenuPopupMenu::showPromptDialogBox(std::string(1500, 'a').c_str(), yes, &Answers, true);
        else
            MenuPopupMenu::showConfirmDialogBox("Sure?", yes, no, &Answers, true);
        frame();
        ASSERT_EQ(Menus->popups().size(), 2u);
        EXPECT_FALSE(multipleTouchEnabled);
        // The prompt is given 1500 characters and must show the first 1023.
        EXPECT_EQ(text("Prompt", popup()), c.prompt ? std::string(1023, 'a') : "Sure?");
        press(c.x, c.y);
        // Comparing the whole list also catches a callback that runs twice.
        EXPECT_EQ(Answers, c.answers);
        EXPECT_EQ(Menus->popups().size(), 1u);
        EXPECT_EQ(MenuPopupMenu::m_confirm_tag, c.tag);
        ASSERT_FALSE(ResumeRecorder::s_values.empty());
        // The first resume since the list was cleared must carry the tag.
        EXPECT_EQ(ResumeRecorder::s_values.front(), c.tag);
        EXPECT_TRUE(multipleTouchEnabled);
    }
}

TEST_F(DialogTest, AnAnswerWithoutItsCallbackOnlySetsTheTag)
{
    MenuPopupMenu::showConfirmDialogBox("Sure?", nullptr, nullptr, nullptr, true);
    frame();
    popup()->OnFSCommand("confirmYes", "");
    EXPECT_EQ(MenuPopupMenu::m_confirm_tag, 3276);
    // With false as the last argument, the tag is already 3020 when the call returns, without a
    // tap or a frame.
    MenuPopupMenu::showConfirmDialogBox("Sure?", yes, no, &Answers, false);
    EXPECT_EQ(MenuPopupMenu::m_confirm_tag, 3020);
}

namespace
{

class TrophyTest : public test::SampleMenusTest
{
protected:
    MenuTrophy* open()
    {
        Menus->switchMenu("Trophy");
        frame();
        return top<MenuTrophy>();
    }
    double listY() const
    {
        swfplayer::as_value y;
        current()->getFx()->Find("List")->get_member("_y", &y);
        return y.to_number();
    }
};

} // namespace

TEST_F(TrophyTest, LockedTrophiesAreDisabled)
{
    Application::GetInstance()->m_Settings->unlockAchievement(3);
    open();
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "btnTrophy_" + std::to_string(i) + "_no_sound";
        // Achievements count from 0 and buttons from 1, so unlocking 3 enables button 4.
        EXPECT_EQ(enabled(name.c_str()), i == 4) << name;
    }
    EXPECT_EQ(listY(), 42);
}

TEST_F(TrophyTest, TheListFollowsDragsInsideItsRectangleWithinItsLimits)
{
    // The list rests at 42. Dragging from 200 to 100 gives 42 - 100 = -58, and the long drag stops
    // at -290. The last two start outside the rectangle and move nothing.
    struct Case
    {
        int x0, y0, y1;
        double during, after;
    } cases[] = {{240, 200, 100, -58, -58},
                 // down to the last row, at the bottom of the rectangle
                 {240, 250, -900, -290, -290},
                 {240, 20, 250, 42, 42},
                 {60, 200, 50, 42, 42},
                 {240, 300, 100, 42, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y0 * 10000 + c.y1);
        MenuTrophy* menu = open();
        ASSERT_NE(menu, nullptr);
        drag(c.x0, c.y0, c.x0, c.y1, 5, true);
        EXPECT_EQ(listY(), c.during);
        // The third drag scrolls although the list is already at its upper limit, so its position
        // can't show it and y0 picks it out.
        EXPECT_EQ(menu->m_scrolling, c.during != 42 || c.y0 == 20);
        touch(1, c.x0, c.y1);
        frame();
        frame();
        EXPECT_EQ(listY(), c.after);
        EXPECT_EQ(menu->m_listY, c.after);
        EXPECT_FALSE(menu->m_scrolling);
        Menus->popAllMenus();
        frame();
    }
}

TEST_F(TrophyTest, SixUpwardDragsEndWithTheLastRowAtTheBottomOfTheList)
{
    MenuTrophy* menu = open();
    ASSERT_NE(menu, nullptr);
    // Six drags of 150 pixels ask for 900, well past the 332 between 42 and -290.
    for (int i = 0; i < 6; ++i)
        drag(300, 230, 300, 80, 5);
    frame();
    swfplayer::rect last;
    current()->getFx()->Find("btnTrophy_16_no_sound")->get_bound(&last);
    // Bounds are in twips, 20 to a pixel, while _y is in pixels.
    EXPECT_EQ(listY() + last.y_max / 20, menu->m_listArea[3]);
    EXPECT_EQ(menu->m_listY, listY());
}
