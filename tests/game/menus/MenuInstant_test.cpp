#include "game/menus/MenuInstant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "swf/movie/character.h"
#include "tests/support/MenuCareerTest.h"

TEST(StrSplit, CutsAtEverySeparator)
{
    const struct
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,b", {"a", "b"}}, {"a,", {"a", ""}},
        {"ab", {}},          {"", {}},
        {",", {"", ""}},     {"icon.tga,12,x", {"icon.tga", "12", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str_split(c.text, ','), c.pieces) << c.text;
}

namespace
{

#ifdef COOKGAME_EXE
//! The sample instant-play menu over five recipes: three of open levels,
//! two of a locked one in between (unless a fixture names others).
class MenuInstantTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career(levels());
        Settings = Application::GetInstance()->m_Settings;
        Menus->switchMenu("MainMenu");
        frame();
    }
    virtual std::vector<test::CareerLevel> levels() const
    {
        return {{"Level_1", {"Omelette", "Pancakes"}},
                {"Level_2", {"Soup", "Stew"}, true},
                {"Level_3", {"Tart"}}};
    }
    MenuInstant* open()
    {
        Menus->pushMenu("MenuInstant");
        frame(0);
        return top<MenuInstant>();
    }
    //! The strip's x in pixels, as the movie has it.
    float stripX() const
    {
        swfplayer::character* strip = current()->getFx()->Find("Icons");
        return strip ? strip->get_matrix().m[0][2] / 20.0f : 1e9f;
    }
    //! Which of the movie's three arrows shows.
    int arrow() const
    {
        for (int i = 1; i <= 3; ++i) {
            swfplayer::character* ch =
                current()->getFx()->Find(("arrow" + std::to_string(i)).c_str());
            if (ch && ch->get_visible())
                return i;
        }
        return 0;
    }
    //! A finger on the strip moved by dx over frames of the given lengths.
    void fling(int x, int dx, long down, long moved, long lifted)
    {
        touch(0, x, 60);
        touch(2, x, 60);
        frame(down);
        touch(2, x + dx, 60);
        frame(moved);
        touch(1, x + dx, 60);
        frame(lifted);
    }

    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(MenuInstantTest, OnlyOpenLevelsRecipesLieOnAStripThatStopsAtItsEnds)
{
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_recipeCount, 3);
    EXPECT_EQ(member("addRecipeCount"), 3);
    EXPECT_EQ(menu->m_maxX, 200);
    EXPECT_EQ(menu->m_minX, 200 - 2 * 90);
    EXPECT_EQ(menu->m_iconsRect[1], 200.f + 270.f);
    EXPECT_EQ(menu->m_iconsRect[3], 116.f);
    EXPECT_EQ(menu->m_selected, 0);

    const struct
    {
        float x;
        float placed;
        int arrow;
    } cases[] = {{500, 200, 2}, {200, 200, 2}, {150, 150, 3},
                 {20, 20, 1},   {-300, 20, 1}, {21, 21, 3}};
    for (const auto& c : cases) {
        menu->moveIconTo(c.x);
        EXPECT_EQ(stripX(), c.placed) << c.x;
        EXPECT_EQ(arrow(), c.arrow) << c.x;
    }
}

TEST_F(MenuInstantTest, ANewMedalBringsItsRecipeToTheFrontOnce)
{
    Settings->setRecipeRankInInstant("Pancakes", 2);
    Settings->setRecipeHighscoreInInstant("Pancakes", 4321);
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(stripX(), 200.f - 90.f);
    EXPECT_EQ(member("layoutCalled"), 1);
    menu->OnFSCommand("activeIcon", "1");
    EXPECT_EQ(text("Title"), "Title_Pancakes");
    EXPECT_EQ(text("Score"), "4,321");
    EXPECT_TRUE(current()->getFx()->Find("medal2")->get_visible());
    Menus->popMenu();
    frame();
    menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(stripX(), 200.f) << "the medal was shown";

    // A recipe played from a scrolled strip: the menu waits built under the
    // game with its strip where the player left it, and comes back with the
    // new medal's recipe in front (the first recipe without one).
    const struct
    {
        float scrolledTo;
        const char* medal;
        int rank;
        float front;
        const char* title;
    } cases[] = {{110, "Pancakes", 3, 110, "Title_Pancakes"},
                 {20, "Omelette", 2, 200, "Title_Omelette"},
                 {110, nullptr, 0, 200, "Title_Omelette"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scrolledTo);
        menu = top<MenuInstant>();
        ASSERT_NE(menu, nullptr);
        menu->moveIconTo(c.scrolledTo);
        frame();
        ASSERT_EQ(stripX(), c.scrolledTo);
        menu->OnFSCommand("Next", "");
        frame();
        ASSERT_TRUE(Menus->isCurrentMenu("GameMenu"));
        if (c.medal)
            Settings->setRecipeRankInInstant(c.medal, c.rank);
        Menus->rollbackTo("MenuInstant");
        frame(0);
        menu = top<MenuInstant>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(stripX(), c.front);
        EXPECT_EQ(menu->m_maxX, 200);
        EXPECT_EQ(menu->m_minX, 20);
        frame();
        EXPECT_EQ(stripX(), c.front) << "at rest";
        EXPECT_EQ(text("Title"), c.title);
        if (c.medal) {
            const std::string medal = "medal" + std::to_string(c.rank);
            EXPECT_TRUE(current()->getFx()->Find(medal.c_str())->get_visible());
        }
    }
}

TEST_F(MenuInstantTest, NextStartsTheRecipeInFrontAndIndicesOutsideTheRecipesAreIgnored)
{
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    for (const char* bad : {"5", "-1", "x"})
        menu->OnFSCommand("activeIcon", bad);
    menu->OnFSCommand("ChangeIconFor", "RecipeIcon_icon0.tga");
    menu->OnFSCommand("ChangeIconFor", "RecipeIcon_icon0.tga,9");
    EXPECT_EQ(menu->m_selected, 0);
    EXPECT_TRUE(Services.logged("MenuInstant: activeIcon names no recipe (5)"));
    EXPECT_TRUE(Services.logged("MenuInstant: ChangeIconFor RecipeIcon_icon0.tga names no recipe"));

    // Indices are those of all recipes: 4 is the open level's Tart, third
    // on the strip, in front at its end; its snap arrives there.
    menu->OnFSCommand("activeIcon", "4");
    EXPECT_EQ(menu->m_selected, 0) << "Tart is not in front";
    drag(400, 56, 220, 56, 36, true);
    ASSERT_EQ(stripX(), 20.f);
    menu->OnFSCommand("activeIcon", "4");
    EXPECT_EQ(menu->m_selected, 4);
    touch(1, 220, 56);
    frame();
    for (int i = 0; i < 100 && menu->m_snapping; ++i)
        frame();
    EXPECT_FALSE(menu->m_snapping);
    EXPECT_EQ(stripX(), 20.f);
    EXPECT_EQ(text("Title"), "Title_Tart");
    menu->OnFSCommand("Next", "");
    frame();
    EXPECT_TRUE(Menus->isCurrentMenu("GameMenu"));
    EXPECT_EQ(Application::GetInstance()->m_Recipes->getCurrentRecipe().name, "Tart");
}

//! The career as it opens, level after level: the open levels' recipes
//! come first in the list of all recipes.
class MenuInstantOpenCareerTest : public MenuInstantTest
{
protected:
    std::vector<test::CareerLevel> levels() const override
    {
        return {{"Level_1", {"Omelette", "Pancakes"}},
                {"Level_2", {"Soup", "Stew"}},
                {"Level_3", {"Tart"}, true}};
    }
};

TEST_F(MenuInstantOpenCareerTest, AFlingGlidesFromItsSpeedThenSnapsToTheRecipeInFront)
{
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    // 200 pixels in 100 ms: 2 pixels a millisecond.
    fling(300, -200, 0, 50, 50);
    frame(10);
    EXPECT_TRUE(menu->m_inertia);
    EXPECT_FLOAT_EQ(menu->m_velocity, -2.f * 0.8f) << "one glide step taken";
    int frames = 0;
    while (menu->m_inertia && frames++ < 100)
        frame(10);
    EXPECT_LT(std::fabs(menu->m_velocity), 0.1f);
    for (int i = 0; i < 200 && menu->m_snapping; ++i)
        frame(16);
    // At the strip's end, Stew in front.
    EXPECT_FALSE(menu->m_snapping);
    EXPECT_EQ(stripX(), 200.f - 3 * 90.f);
    EXPECT_EQ(menu->m_selected, 3);
    EXPECT_EQ(text("Title"), "Title_Stew");
    EXPECT_EQ(arrow(), 1);

    // A drag of 500 ms or more snaps as soon as the finger lifts, to the
    // icon the movie reports in front: 60 pixels back from -70 is Soup.
    fling(200, 60, 0, 400, 100);
    frame(16);
    EXPECT_FALSE(menu->m_inertia);
    EXPECT_TRUE(menu->m_snapping);
    EXPECT_EQ(menu->m_snapTarget, 20.f);

    // A swipe of no measured time snaps rather than glide at any speed.
    for (int i = 0; i < 200 && menu->m_snapping; ++i)
        frame(16);
    fling(300, -60, 0, 0, 0);
    frame(0);
    EXPECT_FALSE(menu->m_inertia);
    EXPECT_TRUE(menu->m_snapping);
}

TEST_F(MenuInstantOpenCareerTest, TheIconDraggedInFrontIsReportedAndPlayStartsIt)
{
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->m_recipeCount, 4);
    // A slow drag of the strip by 180 pixels brings its third icon, Soup
    // (recipe 2), in front; the movie reports it on the way.
    touch(0, 420, 56);
    frame();
    for (int i = 1; i <= 36; ++i) {
        touch(2, 420 - 5 * i, 56);
        frame();
    }
    EXPECT_EQ(menu->m_selected, 2);
    EXPECT_EQ(text("Title"), "Title_Soup");
    touch(1, 240, 56);
    frame();
    for (int i = 0; i < 100 && menu->m_snapping; ++i)
        frame();
    EXPECT_EQ(stripX(), 200.f - 2 * 90.f);
    EXPECT_EQ(menu->m_selected, 2);
    // Play (the button at 364 to 464, 270 to 310) starts the recipe chosen.
    tap(414, 290);
    for (int i = 0; i < 6 && !Menus->isCurrentMenu("GameMenu"); ++i)
        frame();
    EXPECT_TRUE(Menus->isCurrentMenu("GameMenu"));
    EXPECT_EQ(Application::GetInstance()->m_Recipes->getCurrentRecipe().name, "Soup");
    EXPECT_EQ(Application::GetInstance()->m_Levels->getCurrentLevel().name, "Level_2");
}

TEST_F(MenuInstantOpenCareerTest, AFlickRestsOnAPlaceWithItsArrowsAndATapBringsAnIconInFront)
{
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    const char* const titles[] = {"Title_Omelette", "Title_Pancakes", "Title_Soup", "Title_Stew"};
    // The strip at rest on a place, the recipe there chosen and shown, and
    // the arrows of the sides with more recipes.
    const auto atRest = [&](int place) {
        for (int i = 0; i < 200 && (menu->m_snapping || menu->m_inertia); ++i)
            frame();
        EXPECT_FALSE(menu->m_snapping);
        EXPECT_EQ(stripX(), 200.f - 90.f * place);
        EXPECT_EQ(menu->m_selected, place);
        EXPECT_EQ(text("Title"), titles[place]);
        EXPECT_EQ(arrow(), place == 0 ? 2 : place == 3 ? 1 : 3);
    };

    // A flick, x 300 to 210 in seven frames: its release over another icon
    // chooses nothing.
    touch(0, 300, 56);
    frame();
    for (int i = 1; i <= 7; ++i) {
        touch(2, 300 - 90 * i / 7, 56);
        frame();
    }
    touch(1, 210, 56);
    frame();
    {
        SCOPED_TRACE("flick");
        atRest(1);
    }

    // A drag bringing Soup in front, its finger left over Pancakes, whose
    // icon reports itself as it takes the focus.
    touch(0, 330, 56);
    frame();
    for (int x = 325; x >= 255; x -= 5) {
        touch(2, x, 56);
        frame();
    }
    ASSERT_EQ(menu->m_selected, 2);
    menu->OnFSCommand("activeIcon", "1");
    frame();
    touch(1, 255, 56);
    frame();
    {
        SCOPED_TRACE("drag");
        atRest(2);
    }

    // Taps on icons, one while the strip is still moving after a flick.
    const auto tapIcon = [&](int place) {
        const int x = static_cast<int>(stripX()) + place * 90 + 40;
        touch(0, x, 56);
        frame();
        touch(1, x, 56);
        frame();
    };
    frame();
    tapIcon(3); // Stew, the next icon
    {
        SCOPED_TRACE("tap");
        atRest(3);
    }
    fling(200, 100, 0, 50, 50);
    frame();
    ASSERT_TRUE(menu->m_inertia || menu->m_snapping);
    tapIcon(0);
    {
        SCOPED_TRACE("tap while moving");
        atRest(0);
    }
}

//! No level open: the strip holds no recipe.
class MenuInstantEmptyTest : public MenuInstantTest
{
protected:
    std::vector<test::CareerLevel> levels() const override
    {
        return {{"Level_1", {"Omelette"}, true}};
    }
};

TEST_F(MenuInstantEmptyTest, AnEmptyStripStaysAtItsStart)
{
    MenuInstant* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_recipeCount, 0);
    EXPECT_EQ(menu->m_minX, menu->m_maxX);
    EXPECT_EQ(stripX(), 200.f);
    fling(300, -60, 16, 16, 16);
    for (int i = 0; i < 100 && (menu->m_snapping || menu->m_inertia); ++i)
        frame();
    EXPECT_FALSE(menu->m_snapping);
    EXPECT_EQ(stripX(), 200.f);
}
#endif
