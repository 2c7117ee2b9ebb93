// The score screen as a player sees it: Fruit Tart's seasoning left to run
// out of time, twice in one save folder. The counts stand under their
// badges' words, the banner says the time is up, and the trophy shows the
// achievement the first score screen wins, and nothing the second time.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CookgameRun.h"

namespace
{

class CookgameScore : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameScore() { TutorialsSeen = true; }

    //! Whether some pixel of the area is near white: a glyph of a text.
    bool glyphs(const test::PngImage& image, int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(image, {x, y}, {255, 255, 255}, 30))
                    return true;
        return false;
    }
};

TEST_F(CookgameScore, CountsAndBannerAreWordedAndTheTrophyShowsOnlyWhenWon)
{
    // Level_2's first recipe, its first game; the game menu before Go.
    const auto script = [](const char* name) {
        test::RoadScript s;
        s.road(2, 1);
        s.shot(1170, "game");
        s.shot(5500, name);
        return s;
    };
    ASSERT_TRUE(run(COOKGAME_EXE, script("first"), 5510));
    ASSERT_TRUE(run(COOKGAME_EXE, script("again"), 5510));

    // The game menu's slots show Seasoning's and Glaze's icons.
    const test::PngImage game = shot("game");
    EXPECT_TRUE(near(game, {50, 146}, test::paintedPixel("Game_Seasoning.tga", 32, 32), 20));
    EXPECT_TRUE(near(game, {126, 146}, test::paintedPixel("Game_Glaze.tga", 32, 32), 20));

    const test::PngImage first = shot("first");
    const test::PngImage again = shot("again");
    for (const test::PngImage* image : {&first, &again}) {
        EXPECT_TRUE(near(*image, test::RankBox, test::Rank0));
        EXPECT_TRUE(near(*image, {88, 68}, test::paintedPixel("Game_Seasoning.tga", 32, 32), 20));
        // "Great!", "Good", "Oops" over the counts; "Time's up!" on the bar.
        for (const int x : {200, 278, 356})
            EXPECT_TRUE(glyphs(*image, x, 116, x + 76, 136)) << x;
        EXPECT_TRUE(glyphs(*image, 130, 188, 410, 212));
        EXPECT_TRUE(near(*image, {400, 200}, {140, 110, 30}));
    }
    // The first mini-game played to its score wins the movie's trophy 6;
    // the second time nothing is won and the panel shows through.
    EXPECT_TRUE(near(first, {392, 68}, test::paintedPixel("Trophies_6.tga", 32, 32), 20));
    EXPECT_TRUE(near(again, {392, 68}, {50, 60, 90}));
}

} // namespace
