#include "game/menus/SaveNotice.h"

#include <string>

#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/save/GameSetting.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/WriteFile.h"

TEST(SaveNotice, APathIsShownShortWithBreaksAndNoMarkup)
{
    const std::string longFolder(80, 'f');
    struct
    {
        std::string Path;
        const char* Home;
        std::string Shown;
    } cases[] = {
        {"/home/ann/.local/share/cookgame/record.db", "/home/ann/",
         "~/|.local/|share/|cookgame/|record.db"},
        {"/home/annie/record.db", "/home/ann", "/|home/|annie/|record.db"},
        {"/data/cookgame/record.db", nullptr, "/|data/|cookgame/|record.db"},
        {"/a<b|c/record.db-journal", "",
         "/|a\xE2\x80\xB9"
         "b\xC2\xA6"
         "c/|record.db-|journal"},
        // The start of a long path gives way; the file and its folder stay.
        {"/" + longFolder + "/cookgame/record.db.damaged-20261218-101500", nullptr,
         "/|" + std::string(19, 'f') +
             "\xE2\x80\xA6/|cookgame/|record.db.damaged-|20261218-|101500"},
        // A character of several bytes counts once and is never cut.
        {"/" + std::string(57, 'e') + "\xC3\xA9\xC3\xA9" "eeee/x/y", nullptr,
         "/|" + std::string(57, 'e') + "\xC3\xA9\xE2\x80\xA6/|x/|y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownSavePath(c.Path, c.Home), c.Shown) << c.Path;
}

namespace
{

//! The sample menus over a store whose save turns into random bytes:
//! the store's next operation starts a new save and has a notice to tell.
class SaveNoticeTest : public test::SampleMenusTest
{
protected:
    void damageTheSave()
    {
        std::string noise;
        for (unsigned x = 3; noise.size() < 9000; x = x * 1103515245u + 12345u)
            noise.push_back(static_cast<char>(x >> 16));
        ASSERT_TRUE(test::writeFile(Services.UserDir + "record.db", noise));
        Application::GetInstance()->m_Settings->isLevelUnlocked("Level_1");
    }
    void show(const char* menu)
    {
        Menus->switchMenu(menu);
        for (int i = 0; i < 4; ++i)
            frame();
    }
    MenuBase* dialog() const
    {
        return Menus->popups().empty() ? nullptr
                                       : Menus->menus()[Menus->popups().back()].menu.get();
    }
};

} // namespace

TEST_F(SaveNoticeTest, ItIsToldOnceOverAMenuThePlayerReadsAtLeisure)
{
    damageTheSave();
    // Not over the language menu, the splash or a game.
    for (const char* menu : {"MenuLang", "Splash", ""}) {
        show(menu);
        EXPECT_TRUE(Menus->popups().empty()) << menu;
    }
    show("MainMenu");
    ASSERT_NE(dialog(), nullptr);
    const std::string shown = text("Prompt", dialog());
    EXPECT_EQ(shown.rfind(MenuBase::localized("LC_MENU_SAVE_RESTARTED") + "\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("record.db.damaged-"), std::string::npos) << shown;
    EXPECT_TRUE(Services.logged("[alert] " + MenuBase::localized("LC_MENU_SAVE_RESTARTED") + " " +
                                Services.UserDir + "record.db.damaged-"));
    // OK closes it, and it does not come again.
    tap(240, 222);
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(Menus->popups().empty());
    show("Options");
    show("MainMenu");
    EXPECT_TRUE(Menus->popups().empty());
}
