#include "game/menus/MenuRecipeBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"
#include "swf/movie/character.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

const int BookMapMusic = 96;

#ifdef COOKGAME_EXE
//! The sample recipe book over four recipes: two of an open level, two of
//! a locked one.
class MenuRecipeBookTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career({{"Level_1", {"Omelette", "Pancakes"}}, {"Level_2", {"Soup", "Stew"}, true}});
        Settings = Application::GetInstance()->m_Settings;
        Menus->switchMenu("MainMenu");
        frame();
    }
    MenuRecipeBook* open()
    {
        Menus->pushMenu("RecipeBook");
        frame();
        MenuRecipeBook* book = top<MenuRecipeBook>();
        // The opening turn's frames, whose end is absorbed.
        settle();
        return book;
    }
    //! The frames a page turn takes.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            frame(100);
    }
    //! A one-finger swipe, then the turn it starts.
    void swipe(int x, int y, int dx, int dy)
    {
        touch(0, x, y);
        touch(2, x, y);
        frame();
        touch(2, x + dx, y + dy);
        frame();
        touch(1, x + dx, y + dy);
        frame();
        settle();
    }
    //! Puts the movie and the book on the page, as a finished turn leaves them.
    void turnTo(MenuRecipeBook* book, int page)
    {
        const swfplayer::as_value argument(page);
        current()->getFx()->InvokeASCallback(book->getRoot(), "setPage", &argument, 1);
        book->OnFSCommand("preparePage", std::to_string(page).c_str());
    }
    int browses() const
    {
        return static_cast<int>(
            std::count(Sounds->Played.begin(), Sounds->Played.end(), SND::SFX_MENU_RECIPE_BROWSE));
    }
    float stripY() const
    {
        swfplayer::character* strip = current()->getFx()->Find("AlphaBetRectEn");
        return strip ? strip->get_matrix().m[1][2] / 20.0f : 1e9f;
    }

    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(MenuRecipeBookTest, FourRecipesMakeEightPagesAndASwipeOfMoreThan100PixelsTurnsARecipe)
{
    MenuRecipeBook* book = open();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->m_pages.size(), 8u);
    EXPECT_EQ(book->m_pages[5].recipe, 2);
    EXPECT_TRUE(book->m_pages[5].directions);
    EXPECT_EQ(book->m_curPage, 0);
    EXPECT_EQ(text("Title"), "Title_Omelette");
    EXPECT_FALSE(book->m_firstFinish) << "the opening's turn was absorbed";
    EXPECT_FALSE(book->m_alphabetOpen) << "the opening closes the index";
    EXPECT_TRUE(enabled("btnStart"));
    book->OnFSCommand("EnterAlphaBet", "");
    EXPECT_FALSE(enabled("btnStart")) << "the index is open";
    book->OnFSCommand("LeaveAlphaBet", "");
    EXPECT_TRUE(enabled("btnStart"));

    const struct
    {
        int page;
        int x, dx;
        int turned;
    } cases[] = {
        {0, 100, 150, 0},  // nothing before the first page
        {0, 300, -100, 0}, // exactly 100 pixels
        {0, 240, -150, 0}, // on the spine
        {0, 250, 110, 0},  // the right half turns only forwards
        {0, 300, -101, 2}, // the next recipe's title page
        {1, 100, 101, 1},  // nothing before the first recipe
        {2, 100, 101, 0},  // the previous recipe's title page
        {6, 300, -150, 6}, // nothing after the last recipe
        {7, 300, -150, 7}, // nor from its directions page
        {7, 200, 120, 4},  // from a directions page, to the recipe before
        {3, 300, -120, 4}, // and to the recipe after
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.x << " " << c.dx);
        turnTo(book, c.page);
        swipe(c.x, 150, c.dx, 10);
        EXPECT_EQ(book->m_curPage, c.turned);
    }
    // The turned page's buttons come back when its turn ends.
    EXPECT_TRUE(enabled("btnBack"));
    EXPECT_FALSE(enabled("btnStart")) << "page 4 is a recipe of a locked level";
    EXPECT_EQ(text("Servings"), "Serves 2") << "the sample's servings text of number 3";
}

TEST_F(MenuRecipeBookTest, TheIndexJumpsToATitlePageThroughOneOrTwoTurns)
{
    MenuRecipeBook* book = open();
    ASSERT_NE(book, nullptr);
    book->OnFSCommand("LeaveAlphaBet", "");
    const int before = browses();
    book->OnFSCommand("Alphabet", "1");
    EXPECT_EQ(browses(), before) << "already on recipe 1's title";

    // From a title page: a turn to its directions, then a second turn.
    book->OnFSCommand("Alphabet", "3");
    EXPECT_EQ(book->m_curPage, 1);
    EXPECT_TRUE(book->m_jumpFlipped);
    EXPECT_EQ(book->m_jumpPage, 4);
    frame();
    EXPECT_EQ(book->m_curPage, 4);
    EXPECT_EQ(book->m_jumpPage, -1);
    EXPECT_FALSE(enabled("btnBack"));
    settle();
    EXPECT_TRUE(enabled("btnBack"));
    EXPECT_EQ(text("Title"), "Title_Soup");

    // From a directions page: straight to the page before, then one turn.
    book->OnFSCommand("preparePage", "1");
    book->OnFSCommand("Alphabet", "2");
    EXPECT_EQ(book->m_curPage, 2);
    EXPECT_EQ(book->m_jumpPage, -1);

    // Recipes and pages outside the book are ignored.
    for (const char* bad : {"0", "5", "x", ""})
        book->OnFSCommand("Alphabet", bad);
    book->OnFSCommand("preparePage", "8");
    book->OnFSCommand("preparePage", "-1");
    EXPECT_EQ(book->m_curPage, 2);
    EXPECT_TRUE(Services.logged("RecipeBook: no recipe 5 to turn to"));
}

TEST_F(MenuRecipeBookTest, ThePlayersIndexNumberOpensItsRecipeAndEverySpreadIsOneRecipes)
{
    MenuRecipeBook* book = open();
    ASSERT_NE(book, nullptr);
    StringManager* strings = Application::GetInstance()->m_Strings;
    const auto directions = [strings](int number) {
        const std::string key = "LC_GAME_RECIPE_DIRECTIONS_" + std::to_string(number);
        return std::string(strings->getStringURI(key.c_str()));
    };
    tap(294, 284); // Close
    tap(208, 284); // Index
    tap(432, 149); // "3"
    settle();
    EXPECT_EQ(book->m_curPage, 4);
    EXPECT_EQ(text("Title"), "Title_Soup");
    EXPECT_EQ(text("Directions"), directions(3));
    EXPECT_TRUE(enabled("btnBack"));

    // Each swipe shows the next or the previous recipe whole, up to the ends.
    const char* const titles[] = {"Title_Omelette", "Title_Pancakes", "Title_Soup", "Title_Stew"};
    const struct
    {
        int dx;
        int recipe;
    } swipes[] = {{-150, 3}, {-150, 3}, {150, 2}, {150, 1}, {150, 0}, {150, 0}, {-150, 1}};
    int shown = 2;
    for (const auto& s : swipes) {
        const int sounds = browses();
        swipe(s.dx < 0 ? 300 : 100, 150, s.dx, 10);
        EXPECT_EQ(book->m_curPage, 2 * s.recipe);
        EXPECT_EQ(member("page"), 2 * s.recipe) << "the movie's page";
        EXPECT_EQ(text("Title"), titles[s.recipe]) << s.recipe;
        EXPECT_EQ(text("Directions"), directions(s.recipe + 1)) << s.recipe;
        EXPECT_TRUE(enabled("btnBack")) << s.recipe;
        EXPECT_EQ(browses() - sounds, s.recipe == shown ? 0 : 2) << "both pages of the spread";
        shown = s.recipe;
    }

    tap(56, 284); // Back
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("MainMenu"));
}

TEST_F(MenuRecipeBookTest, TheIndexStripStopsAtItsEndsAndItsIconsWaitForTheFinger)
{
    MenuRecipeBook* book = open();
    ASSERT_NE(book, nullptr);
    book->OnFSCommand("EnterAlphaBet", "");
    EXPECT_EQ(book->m_alphabetY, 19.f);
    const struct
    {
        int dy;
        float y;
    } cases[] = {{-2000, -988.f}, {300, -688.f}, {2000, 19.f}, {-40, -21.f}};
    for (const auto& c : cases) {
        touch(0, 420, 160);
        touch(2, 420, 160);
        frame();
        touch(2, 420, 160 + c.dy);
        frame();
        EXPECT_FALSE(enabled("btnRecipe1")) << "icons off while the finger is down";
        touch(1, 420, 160 + c.dy);
        frame();
        frame();
        EXPECT_EQ(book->m_alphabetY, c.y) << c.dy;
        EXPECT_EQ(stripY(), c.y) << c.dy;
        EXPECT_TRUE(enabled("btnRecipe1"));
    }
    // The left half does not move the strip.
    swipe(100, 160, 0, -300);
    EXPECT_EQ(book->m_alphabetY, -21.f);
}

TEST_F(MenuRecipeBookTest, StartingARecipeAndComingBackKeepsThePage)
{
    MenuRecipeBook* book = open();
    ASSERT_NE(book, nullptr);
    book->OnFSCommand("LeaveAlphaBet", "");
    turnTo(book, 3);
    book->OnFSCommand("startRecipe", "");
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("GameMenu"));
    EXPECT_EQ(Settings->playMode, 2);
    EXPECT_EQ(Application::GetInstance()->m_Recipes->getCurrentRecipe().name, "Pancakes");
    Sounds->Played.clear();
    Menus->popMenu();
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu("RecipeBook"));
    EXPECT_EQ(book->m_curPage, 3);
    EXPECT_EQ(member("page"), 3) << "the movie stays on its page";
    EXPECT_NE(std::find(Sounds->Played.begin(), Sounds->Played.end(), BookMapMusic),
              Sounds->Played.end());
}

TEST_F(MenuRecipeBookTest, AnUnknownLanguageReadsTheEnglishStripAndNoRecipesMakeAnEmptyBook)
{
    Settings->language = 7;
    MenuRecipeBook* book = open();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_alphabetY, 19.f);
    Menus->popMenu();
    frame();

    Application* hub = Application::GetInstance();
    delete hub->m_Recipes;
    hub->m_Recipes = new RecipeManager();
    delete hub->m_Levels;
    hub->m_Levels = new Levels();
    book = open();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->m_pages.empty());
    book->OnFSCommand("LeaveAlphaBet", "");
    book->OnFSCommand("startRecipe", "");
    frame();
    EXPECT_FALSE(enabled("btnStart"));
    EXPECT_TRUE(Menus->isCurrentMenu("RecipeBook"));
}
#endif
