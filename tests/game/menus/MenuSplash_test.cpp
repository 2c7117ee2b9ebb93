/*
 * Runs the splash, main, options and language menus on small movies built in memory and checks how
 * they hand over to one another. The fixture puts the movies into Files and creates the menu
 * manager; a test adds its own splash and, where it needs settings or strings, the services.
 * Commands sent with OnFSCommand queue their menu changes, and Menus->update() carries them out,
 * so what is checked before and after an update differs on purpose.
 */
#include "game/menus/MenuSplash.h"

#include <optional>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/io/FileSystemIPhone.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuLang.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/text/StringManager.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_value.h"
#include "tests/support/MenuTest.h"
#include "tools/swf/MenuBuilder.h"

using tools::swf::MenuBuilder;

namespace
{

const int M_TITLE = 97;
const int SFX_MENU_CONFIRM = 70;

// The first name belongs to the green button that the pixel test looks for; the other six are
// grey.
const char* const Buttons[] = {"btnCareer", "btnInstant", "btnRecipe", "btnZorvet",
                               "btnKIV",    "btnOption",  "btnInfo"};

//! The shell's menus on movies of the menu builder: the splash sends "Skip"
//! from onAttach when asked, the main menu has its seven buttons, the first
//! (btnCareer) filling the top-left quarter of the movie in green.
class ShellMenusTest : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (HasFatalFailure())
            return;
        MenuBuilder main("MainMenu");
        main.addButton({Buttons[0], px(0, 0, 240, 160), {0, 255, 0, 255}, "", "", false});
        // The grey buttons stand in a column from x = 250, with tops from y = 40 to 240, clear of
        // the green one that ends at x = 240.
        for (int i = 1; i < 7; ++i)
            main.addButton(
                {Buttons[i], px(250, 40 * i, 470, 40 * i + 30), {90, 90, 90, 255}, "", "", false});
        Files->add("gfx/2d/Menu/MM2.S", main.bytes());
        Files->add("gfx/2d/Menu/Language.S", MenuBuilder("MenuLang").bytes());
        Menus.emplace();
    }
    // The manager is destroyed first, while everything the base fixture set up for it is still
    // there.
    void TearDown() override
    {
        Menus.reset();
        MenuTest::TearDown();
    }
    void splash(bool skips)
    {
        MenuBuilder movie("Splash");
        if (skips)
            movie.attachCommand("Skip", "");
        Files->add("gfx/2d/Menu/sp.S", movie.bytes());
    }
    //! Game settings and strings, the stored language as given.
    void services(int language)
    {
        // The assertion below leaves only this helper, not the test that called it.
        Application* hub = Application::GetInstance();
        hub->m_FileSystem = new FileSystemIPhone();
        hub->m_Strings = new StringManager();
        hub->m_Settings = new GameSetting();
        ASSERT_TRUE(hub->m_Settings->open());
        hub->m_Settings->language = language;
    }
    // False also when there is no menu, no movie or no such button, so allEnabled(true) proves as
    // well that all seven were found. The cast relies on the buttons being sprites.
    bool enabled(const char* button)
    {
        MenuBase* menu = Menus->currentMenu();
        swfplayer::character* ch = menu && menu->getFx() ? menu->getFx()->Find(button) : nullptr;
        return ch && static_cast<swfplayer::sprite_instance*>(ch)->is_enabled_flag();
    }
    bool allEnabled(bool wanted)
    {
        for (const char* button : Buttons)
            if (enabled(button) != wanted)
                return false;
        return true;
    }

    static bool green(const test::SPixel& p) { return p.R < 8 && p.G > 247 && p.B < 8; }

    // Optional, so that it can be created after the base set-up and destroyed before the base is
    // taken down.
    std::optional<MenuManager> Menus;
};

} // namespace

TEST_F(ShellMenusTest, SkipSwitchesFromTheSplashToTheMainMenuForGood)
{
    splash(true);
    Menus->popAllMenus();
    Menus->switchMenu("Splash");
    // A single update is enough: the skip sent while the splash attaches is carried out within it.
    Menus->update(16);
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
    EXPECT_EQ(Menus->stack().size(), 1u);
    EXPECT_FALSE(Menus->isRegistered("Splash"));
    // This movie skips from its onAttach, before the splash's own hook runs.
    EXPECT_EQ(Sounds->Played, (std::vector<int>{SFX_MENU_CONFIRM, M_TITLE, M_TITLE}));
    EXPECT_EQ(Sounds->Repeats[1], -1);
    EXPECT_TRUE(allEnabled(true));

    // Its buttons are where the movie puts them.
    clearScreen();
    Menus->draw();
    EXPECT_TRUE(green(readPixel(Width / 4, Height / 4)));
    // Same column, three quarters down: this fails if the green spreads over the whole screen.
    EXPECT_FALSE(green(readPixel(Width / 4, Height * 3 / 4)));

    // A splash asked for again is no menu any more.
    Menus->switchMenu("Splash");
    Menus->update(16);
    EXPECT_EQ(Menus->stack(), (std::vector<int>{0}));
}

TEST_F(ShellMenusTest, TheMainMenuDisablesItsButtonsWhileAMenuIsOverIt)
{
    splash(false);
    Menus->switchMenu("MainMenu");
    Menus->update(16);
    MenuBase* main = Menus->currentMenu();
    ASSERT_NE(main, nullptr);

    // A command that changes nothing here: no menu is pushed and the buttons stay enabled.
    main->OnFSCommand("debug", "");
    Menus->update(16);
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
    EXPECT_TRUE(allEnabled(true));

    Sounds->Played.clear();
    main->OnFSCommand("Option", "");
    // The buttons go off with the command itself. The push is still queued, so the main menu is
    // current and allEnabled() looks at the right movie; after the update it would look at the
    // options.
    EXPECT_TRUE(allEnabled(false));
    Menus->update(16);
    EXPECT_TRUE(Menus->isCurrentMenu("Options"));
    EXPECT_FALSE(MenuCursorUpdater::listenerOf(main->getFx())->acceptable());

    Menus->popMenu();
    Menus->update(16);
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
    EXPECT_TRUE(allEnabled(true));
    EXPECT_TRUE(MenuCursorUpdater::listenerOf(main->getFx())->acceptable());
    // Going to the options and back plays the title sound just once and nothing else.
    EXPECT_EQ(Sounds->Played, (std::vector<int>{M_TITLE}));
}

TEST_F(ShellMenusTest, TheMainMenuSetsThePlayMode)
{
    splash(false);
    services(0);
    Menus->switchMenu("MainMenu");
    Menus->update(16);
    GameSetting* settings = Application::GetInstance()->m_Settings;
    const struct
    {
        const char* command;
        int mode;
    } cases[] = {{"CareerMode", 1}, {"InstantPlay", 0}, {"CareerMode", 1}, {"RecipeBook", 0}};
    // No update runs in between, so the main menu stays current for each command. CareerMode comes
    // again before RecipeBook because InstantPlay already leaves 0, and an unchanged mode would
    // pass unnoticed.
    for (const auto& c : cases) {
        Menus->currentMenu()->OnFSCommand(c.command, "");
        EXPECT_EQ(settings->playMode, c.mode) << c.command;
    }
}

TEST_F(ShellMenusTest, TheFirstLanguageChoiceStoresItAndGoesOnToTheSplash)
{
    splash(false);
    services(-1);
    // A size of 0 passes the pointer on without copying the text, so the buffer must still exist
    // when the queued switch is carried out.
    static char next[] = "Splash";
    Menus->switchMenu("MenuLang", next, 0);
    Menus->update(16);
    ASSERT_TRUE(Menus->isCurrentMenu("MenuLang"));
    EXPECT_EQ(static_cast<MenuLang*>(Menus->currentMenu())->m_nextMenu, "Splash");

    Menus->currentMenu()->OnFSCommand("ChangeLang", "DE");
    Menus->update(16);
    EXPECT_TRUE(Menus->isCurrentMenu("Splash"));
    Application* hub = Application::GetInstance();
    EXPECT_EQ(hub->m_Settings->language, 2);
    EXPECT_EQ(hub->m_Strings->currentPack, 2);

    // Chosen from the options it pops itself; the same language changes nothing.
    Menus->pushMenu("MenuLang");
    Menus->update(16);
    Menus->currentMenu()->OnFSCommand("ChangeLang", "DE");
    // Just the pop is queued; choosing the stored language again adds no further menu change.
    EXPECT_EQ(Menus->queuedOps(), 1u);
    Menus->update(16);
    EXPECT_TRUE(Menus->isCurrentMenu("Splash"));
}
