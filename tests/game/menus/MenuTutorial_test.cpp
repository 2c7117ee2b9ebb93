/*
 * Checks that the tutorial menu calls its skip callback just once and keeps multi-touch off while
 * it is shown. The callback and its user data are static members, set before the menu is pushed
 * and cleared by the first skip.
 */
#include "game/menus/MenuTutorial.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core/ShellServices.h"
#include "game/menus/MenuManager.h"
#include "tests/support/GameTest.h"

namespace
{

// Holds the user data of each call, so its size tells how often the callback ran.
std::vector<void*> g_calls;
void recordSkip(void* userData)
{
    g_calls.push_back(userData);
}

class MenuTutorialTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_calls.clear();
        MenuManager::resetDrawMark();
        Menus.registerMenu("Tutorial", "", MenuTutorial::construct, 2);
    }
    void TearDown() override
    {
        MenuManager::resetDrawMark();
        GameTest::TearDown();
    }
    MenuManager Menus;
};

TEST_F(MenuTutorialTest, SkipHandsTheCallbackBackOnceAndMultiTouchIsOffWhileShown)
{
    // Only its address matters, as a mark to recognise in the callback.
    int game = 0;
    for (const char* command : {"skip", "Skip"}) {
        SCOPED_TRACE(command);
        g_calls.clear();
        // Switched on first, so that both the change to off and the return are visible.
        EnableMultiTouch(true);
        MenuTutorial::s_cb = recordSkip;
        MenuTutorial::s_ud = &game;
        Menus.pushMenu("Tutorial");
        Menus.update(16);
        ASSERT_TRUE(Menus.isCurrentMenu("Tutorial"));
        EXPECT_FALSE(multipleTouchEnabled);

        MenuBase* menu = Menus.currentMenu();
        menu->OnFSCommand("tuto", "");
        EXPECT_TRUE(g_calls.empty()) << "other commands go to the base";
        menu->OnFSCommand(command, "");
        menu->OnFSCommand(command, "");
        EXPECT_EQ(g_calls, std::vector<void*>{&game});
        EXPECT_EQ(MenuTutorial::s_cb, nullptr);
        EXPECT_EQ(MenuTutorial::s_ud, nullptr);

        Menus.popMenu();
        Menus.update(16);
        EXPECT_TRUE(multipleTouchEnabled);
    }
}

} // namespace
