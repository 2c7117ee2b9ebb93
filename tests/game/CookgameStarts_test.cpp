// Every mini-game of every sample recipe starts from its game menu: cookgame
// headless with a fresh save folder, the menus' road to the recipe, the
// game's slot tapped and Go; the game must be initialised, not refused for
// a resource or setting its recipe lacks. Level_5, locked at first, is
// opened by the main menu's hidden corner taps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace
{

class CookgameStarts : public test::CookgameRun, public ::testing::WithParamInterface<int>
{
protected:
    static std::string content(const std::string& path)
    {
        const std::string exe = COOKGAME_EXE;
        return exe.substr(0, exe.rfind('/')) + "/" + path;
    }
};

//! The road of RoadScript::road, with the game's slot and the main menu's
//! corner taps when every level is to be opened.
test::RoadScript roadToGame(int level, int recipe, int game, bool openLevels)
{
    test::RoadScript s;
    s.tap(50, 130, 86); // English
    if (openLevels) {
        const int corner[] = {1, 2, 1, 1, 2, 1};
        for (int i = 0; i < 6; ++i)
            s.tap(400 + 20 * i,
                  corner[i] == 1 ? test::SScreenPoint{20, 20} : test::SScreenPoint{460, 20});
    }
    s.tap(610, 130, 102); // Career
    for (int i = 0; i < level - 1; ++i)
        s.swipe(700 + 60 * i, 400, 185, -300);
    s.tap(1000, 240, 110);
    s.tap(1080, {190, 36 + 48 * (recipe - 1)});
    s.tap(1160, {50 + 76 * (game - 1), 146});
    s.tap(1180, {420, 290}); // Go
    return s;
}

} // namespace

TEST_P(CookgameStarts, EveryGameOfTheLevelsRecipesStarts)
{
    const int level = GetParam();
    const std::vector<std::string> recipes =
        test::luaList(content("data2/Levels/Level_" + std::to_string(level) + ".L"), "Recipes");
    ASSERT_FALSE(recipes.empty());
    for (size_t r = 0; r < recipes.size(); ++r) {
        const std::vector<std::string> games = test::luaList(
            content("data2/RecipeAndMinigameScripts/recipes/" + recipes[r] + ".L"), "Minigames");
        ASSERT_FALSE(games.empty()) << recipes[r];
        for (size_t g = 0; g < games.size(); ++g) {
            // A first start every time: no language or career saved.
            std::system(("rm -rf " + Dir + "/cookgame").c_str());
            const test::RoadScript s =
                roadToGame(level, static_cast<int>(r) + 1, static_cast<int>(g) + 1, level == 5);
            ASSERT_TRUE(run(COOKGAME_EXE, s, 1260, {}, "COOKGAME_LOG=debug"));
            EXPECT_NE(output().find("MinigameManager::init() : " + games[g] + "\n"),
                      std::string::npos)
                << recipes[r] << " " << games[g] << " never started";
            EXPECT_EQ(outputLine("refused to start"), "") << recipes[r] << " " << games[g];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CookgameStarts, ::testing::Range(1, 6));
