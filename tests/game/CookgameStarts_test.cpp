// Every mini-game of every sample recipe starts from its game menu: cookgame
// headless with a fresh save folder, the menus' road to the recipe, the
// game's slot tapped and Go; the game must be initialised, not refused for
// a resource or setting its recipe lacks. Level_5, locked at first, is
// opened by the main menu's hidden corner taps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace
{

//! A level and its recipe (from 1); the last recipe's case also takes any
//! recipes after it, so that each case stays one recipe's few runs.
constexpr int RecipesPerCase = 5;

class CookgameStarts : public test::CookgameRun,
                       public ::testing::WithParamInterface<std::tuple<int, int>>
{
protected:
    static std::string content(const std::string& path)
    {
        const std::string exe = COOKGAME_EXE;
        return exe.substr(0, exe.rfind('/')) + "/" + path;
    }
};

} // namespace

TEST_P(CookgameStarts, EveryGameOfTheLevelsRecipesStarts)
{
    const int level = std::get<0>(GetParam());
    const size_t first = size_t(std::get<1>(GetParam()) - 1);
    const std::vector<std::string> recipes =
        test::luaList(content("data2/Levels/Level_" + std::to_string(level) + ".L"), "Recipes");
    ASSERT_FALSE(recipes.empty());
    const size_t end = first + 1 == RecipesPerCase ? recipes.size() : first + 1;
    for (size_t r = first; r < recipes.size() && r < end; ++r) {
        const std::vector<std::string> games = test::luaList(
            content("data2/RecipeAndMinigameScripts/recipes/" + recipes[r] + ".L"), "Minigames");
        ASSERT_FALSE(games.empty()) << recipes[r];
        for (size_t g = 0; g < games.size(); ++g) {
            // A first start every time: no language or career saved.
            std::system(("rm -rf " + Dir + "/cookgame").c_str());
            test::RoadScript s;
            s.road(level, static_cast<int>(r) + 1, static_cast<int>(g) + 1, level == 5);
            ASSERT_TRUE(run(COOKGAME_EXE, s, 1260, {}, "COOKGAME_LOG=debug"));
            EXPECT_NE(output().find("MinigameManager::init() : " + games[g] + "\n"),
                      std::string::npos)
                << recipes[r] << " " << games[g] << " never started";
            EXPECT_EQ(outputLine("refused to start"), "") << recipes[r] << " " << games[g];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CookgameStarts,
                         ::testing::Combine(::testing::Range(1, 6),
                                            ::testing::Range(1, RecipesPerCase + 1)));
