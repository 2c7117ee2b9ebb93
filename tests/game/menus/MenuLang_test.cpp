#include "game/menus/MenuLang.h"

#include <gtest/gtest.h>

#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "swf/menufx/DavevuVA.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

#ifdef COOKGAME_EXE
//! The sample language menu over the main menu.
class MenuLangTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career({{"Level_1", {"Omelette"}}});
        Settings = Application::GetInstance()->m_Settings;
        Menus->switchMenu("MainMenu");
        frame();
    }

    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(MenuLangTest, TheNamesAndTitleAreAsLargeInEveryLanguage)
{
    DavevuVA* main = current()->getFx().get();
    const float mainEnglish = laidOut(main, "LC_MENU_CAREER");
    ASSERT_GT(mainEnglish, 0);
    for (const char* code : {"EN", "JP", "DE"}) {
        SCOPED_TRACE(code);
        Menus->pushMenu("MenuLang");
        frame();
        // Chosen from the options, so the menu closes and every built menu,
        // this one too, is localised again.
        current()->OnFSCommand("ChangeLang", code);
        frame();
        ASSERT_TRUE(Menus->isCurrentMenu("MainMenu"));
        Menus->pushMenu("MenuLang");
        frame();
        DavevuVA* lang = current()->getFx().get();
        EXPECT_EQ(laidOut(lang, "LC_MENU_LANGUAGE"), 24);
        for (const char* field : {"LC_MENU_LANG_EN", "LC_MENU_LANG_JP", "LC_MENU_BACK"})
            EXPECT_EQ(laidOut(lang, field), 18) << field;
        Menus->popMenu();
        frame();
        // The other menus keep Japanese smaller.
        EXPECT_FLOAT_EQ(laidOut(main, "LC_MENU_CAREER"),
                        code[0] == 'J' ? mainEnglish * 0.8f : mainEnglish);
    }
}
#endif
