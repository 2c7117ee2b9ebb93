#include "game/menus/MenuRecipeMenu.h"

#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/WriteFile.h"

namespace
{

const int M_WORLD_AMERICAN = 98;

//! The sample recipe menu over a level of three recipes (and an empty one).
class MenuRecipeMenuTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career({{"Level_1", {"Omelette", "Pancakes", "Soup"}, false, "M_WORLD_AMERICAN"},
                {"Level_2", {}, false, "M_WORLD_AMERICAN"}});
        Settings = Application::GetInstance()->m_Settings;
    }
    MenuRecipeMenu* open(const char* level = "Level_1")
    {
        Application::GetInstance()->m_Levels->changeToLevel(level);
        Menus->switchMenu("MainMenu");
        Menus->pushMenu("RecipeMenu");
        frame();
        return top<MenuRecipeMenu>();
    }
    //! The rank slots of the list's button in the row: three slots 12 pixels
    //! square, 14 apart from x 95 of a button, 16 from its top.
    std::vector<test::SPixel> slots(int row)
    {
        std::vector<test::SPixel> out;
        for (int n = 0; n < 3; ++n)
            out.push_back(readPixel(320 - (14 + 48 * row + 22), 84 + 101 + 14 * n));
        return out;
    }
    using Slots = std::vector<test::SPixel>;
    const test::SPixel grey{90, 90, 90, 255}, bronze{200, 120, 60, 255}, silver{200, 200, 60, 255},
        gold{250, 230, 90, 255};
    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(MenuRecipeMenuTest, AttachListsTheLevelsRecipesWithTheirRanksAndChoosesTheFirst)
{
    Settings->setRecipeRankInCookTour("Pancakes", 3);
    Settings->setRecipeHighscoreInCookTour("Omelette", 1234);
    MenuRecipeMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(member("addRecipeCount"), 3);
    const auto& recipes = Application::GetInstance()->m_Recipes->getRecipes();
    ASSERT_EQ(recipes.size(), 3u);
    EXPECT_EQ(recipes[1].name, "Pancakes");
    EXPECT_EQ(menu->m_chosenRecipe, "Omelette");
    EXPECT_EQ(text("Title.Content"), "Title_Omelette");
    EXPECT_EQ(text("Score.Content"), "1,234");
    EXPECT_EQ(Sounds->Played.back(), M_WORLD_AMERICAN);
    EXPECT_EQ(current()->getFx()->GetCursorState(0).focus.get_ptr(),
              current()->getFx()->Find("btn_1_pressed_sound"));
}

TEST_F(MenuRecipeMenuTest, ResumingChoosesAndFocusesWhatWasLastUsed)
{
    MenuRecipeMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->OnFSCommand("lastFocus", "btnBack");
    menu->OnFSCommand("lastFocus", "btn_3_pressed_sound");
    menu->OnFSCommand("GetTitle", "Soup");
    menu->OnFSCommand("StartRecipe", "Soup");
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu("GameMenu"));
    EXPECT_EQ(Application::GetInstance()->m_Recipes->getCurrentRecipe().name, "Soup");
    Menus->popMenu();
    frame();
    EXPECT_EQ(menu->m_lastFocus, "btn_3_pressed_sound");
    EXPECT_EQ(menu->m_chosenRecipe, "Soup");
    EXPECT_EQ(text("Title.Content"), "Title_Soup");
    EXPECT_EQ(current()->getFx()->GetCursorState(0).focus.get_ptr(),
              current()->getFx()->Find("btn_3_pressed_sound"));
}

TEST_F(MenuRecipeMenuTest, ARecipeTappedIsChosenAndFocusedAgainAfterItsGames)
{
    MenuRecipeMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    // The third button's middle: rows 48 apart from 14, 44 high, from x 84.
    tap(190, 14 + 2 * 48 + 22);
    for (int i = 0; i < 6; ++i)
        frame();
    ASSERT_TRUE(Menus->isCurrentMenu("GameMenu"));
    EXPECT_EQ(Application::GetInstance()->m_Recipes->getCurrentRecipe().name, "Soup");
    Menus->popMenu();
    frame();
    EXPECT_EQ(menu->m_chosenRecipe, "Soup");
    EXPECT_EQ(menu->m_lastFocus, "btn_3_pressed_sound");
    EXPECT_EQ(text("Title.Content"), "Title_Soup");
    EXPECT_EQ(current()->getFx()->GetCursorState(0).focus.get_ptr(),
              current()->getFx()->Find("btn_3_pressed_sound"));
}

TEST_F(MenuRecipeMenuTest, EveryRecipeButtonShowsItsRecipesIcon)
{
    // Solid icons by the names the recipe scripts give ("Icon_<recipe>").
    const struct
    {
        const char* Icon;
        test::SPixel Color;
    } icons[] = {{"Icon_Omelette", {230, 40, 40, 255}},
                 {"Icon_Pancakes", {40, 200, 60, 255}},
                 {"Icon_Soup", {50, 60, 220, 255}}};
    for (const auto& icon : icons) {
        viz::video::IImage* image =
            Driver->createImage(viz::video::ECF_A8R8G8B8, viz::core::dimension2d<viz::s32>(64, 64));
        image->fill(viz::video::SColor(255, icon.Color.R, icon.Color.G, icon.Color.B));
        Driver->addTexture(icon.Icon, image);
        image->drop();
    }
    ASSERT_NE(open(), nullptr);
    clearScreen();
    frame();
    // Turned a quarter: movie (x, y) is screen (320 - y, x). Each button's
    // icon is 40 pixels square, 50 from its left and 2 from its top; the
    // chosen recipe's is 72 square at (256, 18).
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(readPixel(320 - (14 + 48 * row + 22), 84 + 50 + 20), icons[row].Color) << row;
    EXPECT_EQ(readPixel(320 - 54, 292), icons[0].Color);
}

TEST_F(MenuRecipeMenuTest, EveryRecipeButtonShowsItsRankAgainAfterItsGames)
{
    Settings->setRecipeRankInCookTour("Pancakes", 3);
    Settings->setRecipeRankInCookTour("Soup", 1);
    ASSERT_NE(open(), nullptr);
    // Slots filled up to the rank in its colour, grey above it.
    clearScreen();
    frame();
    EXPECT_EQ(slots(0), (Slots{grey, grey, grey}));
    EXPECT_EQ(slots(1), (Slots{gold, gold, gold}));
    EXPECT_EQ(slots(2), (Slots{bronze, grey, grey}));

    // Omelette played to rank 2: the list filled again on resume shows it.
    Menus->pushMenu("GameMenu");
    frame();
    Settings->setRecipeRankInCookTour("Omelette", 2);
    Menus->popMenu();
    clearScreen();
    frame();
    EXPECT_EQ(slots(0), (Slots{silver, silver, grey}));
    EXPECT_EQ(slots(1), (Slots{gold, gold, gold}));
}

TEST_F(MenuRecipeMenuTest, ASaveReplacedWhileTheListShowsLeavesNoOldRankOnIt)
{
    Settings->setRecipeRankInCookTour("Pancakes", 3);
    Settings->setRecipeHighscoreInCookTour("Pancakes", 900);
    MenuRecipeMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    clearScreen();
    frame();
    ASSERT_EQ(slots(1), (Slots{gold, gold, gold}));

    // The save turns to noise; the next read of it starts a new one.
    std::string noise;
    for (unsigned x = 5; noise.size() < 9000; x = x * 1103515245u + 12345u)
        noise.push_back(static_cast<char>(x >> 16));
    ASSERT_TRUE(test::writeFile(Services.UserDir + "record.db", noise));
    menu->OnFSCommand("GetTitle", "Pancakes");
    clearScreen();
    frame();
    EXPECT_EQ(slots(1), (Slots{grey, grey, grey}));
}

TEST_F(MenuRecipeMenuTest, ALevelWithoutRecipesChoosesNothingAndBackPops)
{
    MenuRecipeMenu* menu = open("Level_2");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(member("addRecipeCount"), 0);
    EXPECT_TRUE(menu->m_chosenRecipe.empty());
    menu->OnFSCommand("ChangeIcon", "RecipeIcon_icon0.tga");
    menu->OnFSCommand("Back", "");
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
}

TEST(CheatCode, RegionsOfTheTopCorners)
{
    struct Case
    {
        int x, y, code;
    } cases[] = {{79, 79, 1},  {0, 0, 1},    {80, 10, 0}, {400, 10, 0},
                 {401, 10, 2}, {479, 79, 2}, {10, 80, 0}, {479, 80, 0}};
    for (const Case& c : cases) {
        resetCheatState();
        addCheatOp(c.x, c.y);
        EXPECT_EQ(cheatCode[5], c.code) << c.x << "," << c.y;
    }
    resetCheatState();
}

TEST_F(MenuRecipeMenuTest, SixCornerTapsAcrossMenusRewardTheMenuOfTheLastTap)
{
    const int left[2] = {20, 20};
    const int right[2] = {450, 20};
    MenuRecipeMenu* recipe = open();
    ASSERT_NE(recipe, nullptr);
    // 1, 2, 1 on the recipe menu, 1, 2, 1 on the main menu: the main menu's
    // reward unlocks every level.
    for (const int* at : {left, right, left})
        tap(at[0], at[1]);
    Menus->popMenu();
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu("MainMenu"));
    for (const int* at : {left, right})
        tap(at[0], at[1]);
    EXPECT_FALSE(g_cheat);
    tap(left[0], left[1]);
    EXPECT_TRUE(g_cheat);
    EXPECT_TRUE(Settings->isLevelUnlocked("Level_2"));

    // One more tap breaks it; the same six taps reward again, this time on
    // the recipe menu: every recipe of the level gets rank 2.
    tap(240, 160);
    Menus->pushMenu("RecipeMenu");
    frame();
    for (const int* at : {left, right, left, left, right})
        tap(at[0], at[1]);
    EXPECT_EQ(Settings->getRecipeRankInCookTour("Pancakes"), 0);
    tap(left[0], left[1]);
    for (const char* name : {"Omelette", "Pancakes", "Soup"})
        EXPECT_EQ(Settings->getRecipeRankInCookTour(name), 2) << name;
    EXPECT_TRUE(Application::GetInstance()->m_Recipes->isCheating());
    Menus->pushMenu("GameMenu");
    frame();
    Menus->popMenu();
    frame();
    EXPECT_EQ(member("addRecipeCount"), 3);
}
