#include "game/menus/MenuMainMenu.h"

#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/StateMachine.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

const int M_TITLE = 97;

class MainMenuSectionsTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        SavedLoadingTime = loadingTime;
        loadingTime = 0;
        Menus->preloadAllRegisteredMenus(1);
        Menus->switchMenu("MainMenu");
        frame();
    }
    void TearDown() override
    {
        loadingTime = SavedLoadingTime;
        MenuCareerTest::TearDown();
    }
    //! The picture the menus draw, sampled on a grid.
    std::vector<test::SPixel> picture()
    {
        clearScreen();
        frame();
        std::vector<test::SPixel> pixels;
        for (int y = 10; y < Height; y += 20)
            for (int x = 10; x < Width; x += 20)
                pixels.push_back(readPixel(x, y));
        return pixels;
    }
    static bool same(const std::vector<test::SPixel>& a, const std::vector<test::SPixel>& b)
    {
        bool equal = a.size() == b.size();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            if (a[i].R != b[i].R || a[i].G != b[i].G || a[i].B != b[i].B) {
                ADD_FAILURE() << "pixel " << i << ": " << int(a[i].R) << "," << int(a[i].G) << ","
                              << int(a[i].B) << " then " << int(b[i].R) << "," << int(b[i].G) << ","
                              << int(b[i].B);
                equal = false;
            }
        }
        return equal;
    }
    int SavedLoadingTime = 0;
};

} // namespace

TEST_F(MainMenuSectionsTest, ASectionDropsTheMenusTexturesAndTheWayBackRebuildsThem)
{
    struct Case
    {
        const char* command;
        const char* log;
    } cases[] = {{"KIV", "promotion section closed"}, {"KestruneLive", "online section closed"}};
    // Without the content's texture pack here the first build shows its
    // pictures white (the game's road test compares with the pack); after
    // a first round the pictures come from the movie's own bitmaps.
    std::vector<test::SPixel> before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Sounds->Calls.clear();
        Sounds->Played.clear();
        MenuBase* main = current();
        ASSERT_NE(main, nullptr);
        main->OnFSCommand(c.command, "");
        EXPECT_TRUE(Services.logged(c.log));
        EXPECT_EQ(Sounds->Calls.front(), "stop 97");
        EXPECT_EQ(Menus->menus()[Menus->find("MainMenu")].state, 0);
        EXPECT_EQ(Menus->menus()[Menus->find("PopupMenu")].state, 2);

        // The loading state runs the rebuild, then pops the empty menu.
        frame();
        EXPECT_TRUE(Menus->m_suspended);
        for (int i = 0; i < 40 && Application::GetInstance()->m_StateMachine->size() > 0; ++i)
            frame();
        frame();
        EXPECT_FALSE(Menus->m_suspended);
        EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
        EXPECT_EQ(Menus->stack().size(), 1u);
        EXPECT_EQ(Menus->menus()[Menus->find("MainMenu")].state, 2);
        EXPECT_EQ(Sounds->Played, (std::vector<int>{M_TITLE}));
        if (!before.empty()) {
            EXPECT_TRUE(same(picture(), before));
        }
        before = picture();
    }
}

// The game's name is the same in every language: it stands at its field's
// full size in each, whether the menu was built before the language was
// chosen (a start with it saved) or after (chosen at the first start),
// while Japanese keeps the other texts at its smaller size.
TEST_F(MainMenuSectionsTest, TheGamesNameHasOneSizeWhicheverRoadLedToTheMenu)
{
    const auto expectSizes = [this](float career, const char* road) {
        DavevuVA* main = current()->getFx().get();
        EXPECT_FLOAT_EQ(laidOut(main, "LC_MENU_GAME_NAME"), 26.f) << road;
        EXPECT_FLOAT_EQ(laidOut(main, "LC_MENU_CAREER"), career) << road;
    };
    expectSizes(18.f, "English");
    // Japanese chosen over the built menu, which is localised again.
    Menus->pushMenu("MenuLang");
    frame();
    current()->OnFSCommand("ChangeLang", "JP");
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu("MainMenu"));
    expectSizes(18.f * 0.8f, "built before");
    // The menu built anew while Japanese is the language.
    Menus->switchMenu("Options");
    frame();
    Menus->unloadMenu("MainMenu");
    Menus->switchMenu("MainMenu");
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu("MainMenu"));
    expectSizes(18.f * 0.8f, "built after");
}
