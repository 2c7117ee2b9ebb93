// Every mini-game of every sample recipe starts from its game menu. One
// headless cookgame a case, with a save folder that has seen every tutorial
// (no language or career saved), walks the menus' road to the game menu of
// each of its recipes' games in turn, taps the game's slot and Go, and once
// the game is up leaves it as a player does: the pause button, Quit and Yes,
// back to the main menu. Each game must be initialised, in turn, and none
// refused for a resource or setting its recipe lacks. Level_5, locked at
// first, is opened by the main menu's hidden corner taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace
{

//! The levels whose recipes' games one cookgame starts.
struct SCase
{
    int FirstLevel, LastLevel;
};

//! A game to start: its level, its recipe (from 1) in the level and its
//! slot (from 1) in the recipe's game menu.
struct SGame
{
    int Level, Recipe, Slot;
    std::string RecipeName, Name;
};

//! Frames from Go until the game's pause button takes a tap: the loading,
//! the intro and the countdown. Most games share one length.
long pauseAfterGo(const std::string& game)
{
    if (game == "VerticalOrder")
        return 1320; // the burger's layers fall in first
    if (game == "Stirring")
        return 705;
    return 570;
}

class StartsRoad : public test::RoadScript
{
public:
    //! From the main menu, shown at the frame, to Go in the game menu of
    //! the game's recipe, the game chosen; the frame of Go.
    long toGame(long frame, const SGame& game)
    {
        const int level = game.Level;
        tap(frame, 130, 102); // Career
        for (int i = 0; i < level - 1; ++i)
            swipe(frame + 20 + 40 * i, 400, 185, -300);
        const long levelTap = frame + 20 + 40 * level;
        tap(levelTap, 240, 110);                              // the level in the middle
        tap(levelTap + 40, 190, 36 + 48 * (game.Recipe - 1)); // the recipe
        tap(levelTap + 80, 50 + 76 * (game.Slot - 1), 146);   // its mini-game
        tap(levelTap + 100, 420, 290);                        // Go
        return levelTap + 100;
    }

    //! The game started at `go` left by the pause button, Quit and Yes; a
    //! frame by which the main menu is back.
    long quit(long go, const SGame& game)
    {
        const long pause = go + pauseAfterGo(game.Name);
        tap(pause, 448, 32);       // the pause button
        tap(pause + 15, 240, 152); // Quit
        tap(pause + 30, 155, 222); // Yes
        return pause + 230;        // past the menus' loading
    }
};

class CookgameStarts : public test::CookgameRun, public ::testing::WithParamInterface<SCase>
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameStarts() { TutorialsSeen = true; }

    static std::string content(const std::string& path)
    {
        const std::string exe = COOKGAME_EXE;
        return exe.substr(0, exe.rfind('/')) + "/" + path;
    }
};

} // namespace

TEST_P(CookgameStarts, EveryGameOfTheLevelsRecipesStartsInTurn)
{
    const SCase& c = GetParam();
    std::vector<SGame> games;
    for (int level = c.FirstLevel; level <= c.LastLevel; ++level) {
        const std::vector<std::string> recipes =
            test::luaList(content("data2/Levels/Level_" + std::to_string(level) + ".L"), "Recipes");
        ASSERT_FALSE(recipes.empty()) << level;
        for (size_t r = 0; r < recipes.size(); ++r) {
            const std::vector<std::string> names = test::luaList(
                content("data2/RecipeAndMinigameScripts/recipes/" + recipes[r] + ".L"),
                "Minigames");
            ASSERT_FALSE(names.empty()) << recipes[r];
            for (size_t g = 0; g < names.size(); ++g)
                games.push_back({level, static_cast<int>(r) + 1, static_cast<int>(g) + 1,
                                 recipes[r], names[g]});
        }
    }

    StartsRoad s;
    s.tap(50, 130, 86); // English
    long menu = 240;
    if (c.LastLevel >= 5) {
        s.cornerTaps(menu + 10);
        menu += 130;
    }
    long go = 0;
    for (size_t i = 0; i < games.size(); ++i) {
        go = s.toGame(menu + 10, games[i]);
        if (i + 1 < games.size())
            menu = s.quit(go, games[i]);
    }
    // The last game only has to be initialised.
    ASSERT_TRUE(run(COOKGAME_EXE, s, go + 80, {}, "COOKGAME_LOG=debug"));

    const std::string out = output();
    size_t at = 0;
    for (const SGame& game : games) {
        const std::string line = "MinigameManager::init() : " + game.Name + "\n";
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << game.RecipeName << " " << game.Name
                                            << " never started, or not after the game before";
        at = found + line.size();
    }
    EXPECT_EQ(outputLine("refused to start"), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, CookgameStarts, ::testing::Values(SCase{1, 4}, SCase{5, 5}),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                             return "Level" + std::to_string(info.param.FirstLevel) + "To" +
                                    std::to_string(info.param.LastLevel);
                         });
