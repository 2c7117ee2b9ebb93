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

INSTANTIATE_TEST_SUITE_P(Levels, CookgameStarts, ::testing::Range(1, 6));
