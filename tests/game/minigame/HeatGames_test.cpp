/*
 * Puts four minigames through one shared stage, each in turn: a clean start played for two
 * seconds, then a start with one setting spoiled by a script line. The refusal must show in the
 * game's own log line and in the manager's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/GameTest.h"
#include "tests/support/HeatStage.h"

namespace
{

class HeatGamesTest : public test::GameTest
{
};

} // namespace

TEST_F(HeatGamesTest, RunThroughTheManagerIntoPlayOrAreRefusedAsAQuit)
{
    const struct
    {
        const char* Game;
        const char* Refused;
        const char* LogLine;
    } cases[] = {
        {"Baking", "Game.Rules.BarSpeed = 0", "Baking: Game.Rules.BarSpeed is no finite"},
        {"Grill", "Game.Config.FoodNum = 0", "Grill: Game.Config.FoodNum is no finite"},
        {"Flambe", "Game.CoverLidTimeMax = 0", "Flambe: Game.CoverLidTimeMax is no finite"},
        {"Boiling", "Game.pot = nil", "Boiling: Game.pot is no text"},
    };
    test::HeatStage stage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Game);
        ASSERT_TRUE(stage.start(c.Game, ""));
        Minigame* game = stage.game();
        ASSERT_NE(game, nullptr);
        // The intro with its countdown, then two seconds of play; a touch
        // now and then takes the grill's recipe card away.
        int frames = 0;
        // The frame limit ends the loop for a game whose clock stands still; 1000 frames of 20 ms
        // leave 20 seconds for the intro and the play.
        while (game->getActualCostTime() < 2000 && frames < 1000) {
            if (frames % 50 == 0)
                stage.press(60, 300);
            else if (frames % 50 == 1)
                stage.lift();
            ASSERT_FALSE(stage.frame(20));
            ++frames;
        }
        EXPECT_GE(game->getActualCostTime(), 2000);
        stage.end();

        ASSERT_FALSE(stage.start(c.Game, c.Refused));
        EXPECT_TRUE(logged(c.LogLine));
        EXPECT_TRUE(logged(std::string("MinigameManager: ") + c.Game + " refused to start"));
        // After a refusal the very first frame returns true, the answer that counted as a failure
        // during play.
        EXPECT_TRUE(stage.frame(20));
        stage.end();
    }
}
