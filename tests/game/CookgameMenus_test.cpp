// The menus' road, run as a person would: cookgame headless with a fresh
// save folder and an unknown language, a script of taps and drags from the
// language menu through the splash, the main menu (and the promotion's and
// the online section's way back), the level strip, the recipe menu to the
// game menu, and a screenshot of every screen, whose pixels are checked
// against the movie descriptions and the sample content. One game walks
// the road for every case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"
#include "tests/support/ReadFile.h"
#include "tools/content/MovieDescription.h"

using tools::content::SMovieDescription;

namespace
{

std::string readText(const std::string& path)
{
    return test::readFile(path);
}

SMovieDescription description(const std::string& name)
{
    SMovieDescription movie;
    std::string error;
    EXPECT_TRUE(SMovieDescription::parse(
        readText(std::string(VIZ_SOURCE_DIR "/content/movies/") + name + ".menu"), name, movie,
        error))
        << error;
    return movie;
}

struct SColor
{
    int R, G, B;
};

//! A pixel of a picture painted by content/pictures.txt.
SColor painted(const std::string& picture, int x, int y)
{
    const test::SRgb c = test::paintedPixel(picture, x, y);
    return {c.R, c.G, c.B};
}

class CookgameMenus : public test::CookgameRun
{
protected:
    void SetUp() override
    {
        test::CookgameRun::SetUp();
        Content = std::string(COOKGAME_EXE).substr(0, std::string(COOKGAME_EXE).rfind('/')) + "/";
    }

    //! A screenshot: landscape, or upright for the promotion's portrait page.
    test::PngImage shot(const std::string& name, unsigned width = 480)
    {
        test::PngImage image = test::CookgameRun::shot(name);
        EXPECT_EQ(image.Width, width);
        return image;
    }
    static bool near(const test::PngImage& image, int x, int y, SColor c, int tolerance = 10)
    {
        return std::abs(image.at(x, y, 0) - c.R) <= tolerance &&
               std::abs(image.at(x, y, 1) - c.G) <= tolerance &&
               std::abs(image.at(x, y, 2) - c.B) <= tolerance;
    }
    //! Whether some pixel of the area is near white: a glyph of a title.
    static bool glyphs(const test::PngImage& image, int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(image, x, y, {255, 255, 255}, 40))
                    return true;
        return false;
    }
    //! A named button's centre and idle colour in a description.
    static const tools::swf::MenuBuilder::Button& button(const SMovieDescription& movie,
                                                         const std::string& name)
    {
        for (const auto& b : movie.Buttons)
            if (b.Name == name)
                return b;
        ADD_FAILURE() << "no button " << name;
        return movie.Buttons.front();
    }
    static int cx(const tools::swf::MenuBuilder::Button& b)
    {
        return (b.Area.XMin + b.Area.XMax) / 40;
    }
    static int cy(const tools::swf::MenuBuilder::Button& b)
    {
        return (b.Area.YMin + b.Area.YMax) / 40;
    }
    static SColor idle(const tools::swf::MenuBuilder::Button& b)
    {
        return {b.Color.R, b.Color.G, b.Color.B};
    }
    //! A button's colour, of that idle colour, while it is pressed.
    static SColor pressed(const tools::swf::Rgba& idle)
    {
        const tools::swf::Rgba c = tools::swf::MenuBuilder::labelColor("pressed", idle);
        return {c.R, c.G, c.B};
    }

    //! The road every case walks, in one run: it shares the game started
    //! for the first case.
    bool walk();

    std::string Content;
};

//! The script writer, whose taps take a screenshot mid-press.
struct SScript : test::InputScriptWriter
{
    using test::InputScriptWriter::tap;
    //! Pressed at the frame, a screenshot mid-press, released 10 frames on.
    void tap(long frame, int x, int y, const std::string& pressShot)
    {
        touch(frame, "began", x, y);
        shot(frame + 5, pressShot);
        touch(frame + 10, "ended", x, y);
    }
};

bool CookgameMenus::walk()
{
    const SMovieDescription lang = description("Language");
    const SMovieDescription main = description("MM2");
    SScript s;
    s.shot(40, "lang");
    s.tap(50, cx(button(lang, "btnEN")), cy(button(lang, "btnEN")), "lang-press");
    s.shot(120, "splash");
    s.shot(330, "main");
    s.tap(340, cx(button(main, "btnKIV")), cy(button(main, "btnKIV")), "kiv-press");
    s.shot(400, "kiv");
    // The promotion's back button, top left of its portrait page.
    s.tap(420, 30, 279, "kiv-back");
    s.shot(600, "main-back");
    s.tap(610, cx(button(main, "btnZorvet")), cy(button(main, "btnZorvet")), "online-press");
    s.shot(670, "online");
    // The online section's back button; the menus reload behind a loading
    // screen first.
    s.tap(680, 40, 271, "online-back");
    s.shot(870, "main-online-back");
    s.tap(880, cx(button(main, "btnCareer")), cy(button(main, "btnCareer")), "career-press");
    s.shot(950, "level");
    for (int i = 0; i < 4; ++i)
        s.swipe(970 + 60 * i, 400, 185, -300);
    s.shot(1230, "level5");
    for (int i = 0; i < 4; ++i)
        s.swipe(1270 + 60 * i, 100, 185, 300);
    s.tap(1530, 240, 110, "icon-press");
    s.shot(1600, "recipe");
    s.tap(1610, 190, 36, "recipe-press");
    s.shot(1680, "game");
    return sharedRun("menus", COOKGAME_EXE, s, 1690);
}

} // namespace

// The language menu at the first start, English pressed, then the splash.
TEST_F(CookgameMenus, TheLanguageMenuTakesATapAndTheSplashFollows)
{
    ASSERT_TRUE(walk());
    const SMovieDescription lang = description("Language");
    test::PngImage image = shot("lang");
    EXPECT_TRUE(near(image, 5, 5, {0, 0, 0}));
    for (const char* name : {"btnEN", "btnJP"})
        EXPECT_TRUE(near(image, cx(button(lang, name)), cy(button(lang, name)) + 18,
                         idle(button(lang, name))))
            << name;
    // At the first start there is nothing to go back to.
    EXPECT_TRUE(
        near(image, cx(button(lang, "btnBack")), cy(button(lang, "btnBack")) + 18, {0, 0, 0}));
    image = shot("lang-press");
    EXPECT_TRUE(near(image, cx(button(lang, "btnEN")), cy(button(lang, "btnEN")) + 18,
                     pressed(button(lang, "btnEN").Color)));
    EXPECT_TRUE(glyphs(shot("splash"), 40, 220, 440, 260));
}

// The main menu's "KIV" opens the promotion's portrait page; its back
// button closes it and the main menu comes back as it was.
TEST_F(CookgameMenus, ThePromotionOpensOverTheMainMenuAndCloses)
{
    ASSERT_TRUE(walk());
    const SMovieDescription main = description("MM2");
    const test::PngImage before = shot("main");
    for (const char* name : {"btnCareer", "btnKIV", "btnInfo"})
        EXPECT_TRUE(near(before, cx(button(main, name)), cy(button(main, name)) + 18,
                         idle(button(main, name))))
            << name;
    EXPECT_TRUE(glyphs(before, 50, 90, 210, 118));
    // The game's name on the title bar.
    EXPECT_TRUE(glyphs(before, 170, 17, 324, 53));
    EXPECT_TRUE(near(shot("kiv-press"), cx(button(main, "btnKIV")), cy(button(main, "btnKIV")) + 18,
                     pressed(button(main, "btnKIV").Color)));
    // The best sellers' first cover (the sample content's "BAKE") selected
    // in the middle of the carousel.
    const test::PngImage kiv = shot("kiv", 320);
    EXPECT_EQ(kiv.Height, 480u);
    EXPECT_TRUE(near(kiv, 160, 390, {220, 90, 60}));
    EXPECT_TRUE(near(kiv, 160, 70, {40, 40, 50})) << "the screenshot frame";
    EXPECT_TRUE(near(kiv, 160, 300, {18, 20, 34}));
    EXPECT_EQ(before.RGBA, shot("main-back").RGBA);
}

// The main menu's "Online" button opens the online section over the game's
// frame; its first screen's back button closes it, and the main menu comes
// back as it was.
TEST_F(CookgameMenus, TheOnlineSectionOpensOverTheMainMenuAndCloses)
{
    ASSERT_TRUE(walk());
    const SMovieDescription main = description("MM2");
    // The section's first screen, the login page: its back button brighter
    // than the backdrop, the backdrop (blue in the sample) over the game's
    // menu, and its sign-in button (green).
    const test::PngImage section = shot("online");
    const auto channel = [&](int x, int y, int c) { return int(section.at(x, y, c)); };
    const auto brightness = [&](int x, int y) {
        return channel(x, y, 0) + channel(x, y, 1) + channel(x, y, 2);
    };
    EXPECT_GT(brightness(50, 268), brightness(50, 305) + 60);
    EXPECT_GT(channel(100, 100, 2), channel(100, 100, 0) + 30);
    EXPECT_GT(channel(200, 300, 1), channel(200, 300, 0) + 25);
    EXPECT_GT(channel(200, 300, 1), channel(200, 300, 2) + 25);
    // Closed: the main menu as before.
    const test::PngImage before = shot("main");
    EXPECT_TRUE(near(before, cx(button(main, "btnZorvet")), cy(button(main, "btnZorvet")) + 18,
                     idle(button(main, "btnZorvet"))));
    EXPECT_EQ(before.RGBA, shot("main-online-back").RGBA);
}

// The level strip: Level_1 open in the middle, Level_5 locked, each showing
// its picture (160 x 120 from (160, 52)) in its icon's frame.
TEST_F(CookgameMenus, TheLevelStripShowsEachLevelsPicture)
{
    ASSERT_TRUE(walk());
    const SMovieDescription main = description("MM2");
    const SMovieDescription level = description("LevelMenu2");
    EXPECT_TRUE(near(shot("career-press"), cx(button(main, "btnCareer")),
                     cy(button(main, "btnCareer")) + 18, pressed(button(main, "btnCareer").Color)));
    const auto& bg = level.Buttons.front();
    test::PngImage image = shot("level");
    EXPECT_TRUE(near(image, 5, 5, idle(bg)));
    EXPECT_TRUE(near(image, 240, 70, painted("scene1.tga", 80, 18)));
    EXPECT_TRUE(near(image, 240, 48, {200, 150, 60}));
    EXPECT_TRUE(glyphs(image, 40, 196, 440, 228));
    image = shot("level5");
    EXPECT_TRUE(near(image, 240, 110, idle(button(level, "lock4"))));
    EXPECT_TRUE(near(image, 240, 70, painted("scene5.tga", 80, 18)));
    EXPECT_TRUE(glyphs(image, 40, 196, 440, 228));
    EXPECT_TRUE(near(shot("icon-press"), 240, 48, pressed(level.Lists.front().Color)));
}

// The recipe menu of Level_1, its picture (three quarters of its size from
// (352, 14)) and the first recipe's title.
TEST_F(CookgameMenus, TheRecipeMenuShowsTheLevelsRecipes)
{
    ASSERT_TRUE(walk());
    const SMovieDescription recipe = description("RecipeMenu2");
    const test::PngImage image = shot("recipe");
    EXPECT_TRUE(near(image, 5, 300, idle(recipe.Buttons.front())));
    EXPECT_TRUE(near(image, 412, 26, painted("scene1.tga", 80, 16)));
    // The first recipe has the focus, a darker shade; the second shows the
    // list's colour (left of its icon and its rank's slots).
    const tools::swf::Rgba list = recipe.Lists.front().Color;
    const tools::swf::Rgba focused = tools::swf::MenuBuilder::labelColor("focus_in", list);
    EXPECT_TRUE(near(image, 110, 36, {focused.R, focused.G, focused.B}));
    EXPECT_TRUE(near(image, 110, 84, {list.R, list.G, list.B}));
    EXPECT_TRUE(glyphs(image, 244, 110, 472, 158));
    EXPECT_TRUE(near(shot("recipe-press"), 110, 36, pressed(list)));
}

// The game menu: one slot per mini-game of the first recipe of Level_1, its
// rim in the list's colour round its game's icon.
TEST_F(CookgameMenus, TheGameMenuHasASlotForEachGameOfTheRecipe)
{
    ASSERT_TRUE(walk());
    const SMovieDescription game = description("GameMenu2");
    const std::vector<std::string> recipes =
        test::luaList(Content + "data2/Levels/Level_1.L", "Recipes");
    ASSERT_FALSE(recipes.empty());
    const std::vector<std::string> games = test::luaList(
        Content + "data2/RecipeAndMinigameScripts/recipes/" + recipes[0] + ".L", "Minigames");
    ASSERT_FALSE(games.empty());
    const test::PngImage image = shot("game");
    EXPECT_TRUE(near(image, 5, 300, idle(game.Buttons.front())));
    EXPECT_TRUE(near(image, 416, 20, painted("scene1.tga", 80, 17)));
    size_t slots = 0;
    while (slots < 8 && near(image, 22 + 76 * static_cast<int>(slots), 160, {210, 180, 90}))
        ++slots;
    EXPECT_EQ(slots, games.size());
    EXPECT_TRUE(near(image, 50, 146, painted("Game_" + games[0] + ".tga", 32, 32), 20));
    EXPECT_TRUE(glyphs(image, 84, 24, 334, 56));
}
