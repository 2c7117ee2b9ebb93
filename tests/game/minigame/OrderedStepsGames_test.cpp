/*
 * Plays four minigames through the manager until their time limit ends them, then starts each
 * again with a configuration it must refuse. One table holds both configurations, the expected
 * frame counts and the expected log line. All cases share one stage, so every start is followed by
 * an end before the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "tests/support/GameTest.h"
#include "tests/support/StepsSamples.h"
#include "tests/support/StepsStage.h"

namespace
{

class OrderedStepsGamesTest : public test::GameTest
{
};

} // namespace

TEST_F(OrderedStepsGamesTest, RunThroughTheManagerToTheirTimeLimitOrAreRefusedAsAQuit)
{
    struct Case
    {
        const char* game;
        std::string configuration; // played to its 2 s limit
        // Memorize, for example, needs 3750 + 4000 + 2000 = 9750 ms, which is 487 whole frames of
        // 20 ms, and may take up to 497.
        int minFrames, maxFrames;  // of 20 ms, until play has ended
        const char* refused;       // a configuration refused with the log line
        const char* logLine;
    };
    const std::vector<Case> cases = {
        // The intro with its countdown, four seconds of memorising, two of play.
        {"Memorize", std::string(test::MemorizeConfig) + "Game.GameTime = 2000\n",
         (3750 + 4000 + 2000) / 20, (3750 + 4000 + 2000) / 20 + 10,
         "Game.Config = { GameFlow = { 'Salt' } }\n", "Memorize: Game.GameTime is no number"},
        // The intro, the demonstration of four layers, the countdown, play.
        {"VerticalOrder", std::string(test::VerticalOrderConfig) + "Game.TotalTime = 2000\n",
         (500 + 8000 + 3750 + 2000) / 20, 2000, "Game.TotalTime = 1000\n",
         "VerticalOrder: Game.Config.Container_snapPlate is no table"},
        // The intro with its countdown, two seconds of play.
        {"FillingAndSeasoning", std::string(test::FillingConfig) + "Game.GameTime = 2000\n",
         (3750 + 2000) / 20, (3750 + 2000) / 20 + 10, "Game.GameTime = 1000\n",
         "FillingAndSeasoning: Game.Config.Arrow_Cross is no text"},
        {"Pouring", std::string(test::PouringConfig) + "Game.GameTime = 2000\n", (3750 + 2000) / 20,
         (3750 + 2000) / 20 + 10, "Game.GameTime = 1000\n",
         "Pouring: Game.Config.Cdt_ResourceList names none"},
    };
    test::StepsStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        ASSERT_TRUE(stage.start(c.game, c.configuration));
        Minigame* game = stage.Manager->m_Current.instance;
        ASSERT_NE(game, nullptr);
        int frames = 0;
        // The cap keeps a game that never finishes from hanging the test; 3000 is above the
        // largest maxFrames, so such a game still fails the check below.
        while (!game->m_MainFinished && frames < 3000) {
            ASSERT_FALSE(stage.frame(20));
            ++frames;
        }
        EXPECT_EQ(game->m_EndState, 2);
        // Only play counts towards the cost: 100 frames of 20 ms, without the intro or other
        // phases before it.
        EXPECT_EQ(game->getCostTime(), 2000);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        stage.end();

        ASSERT_FALSE(stage.start(c.game, c.refused));
        EXPECT_TRUE(logged(c.logLine));
        EXPECT_TRUE(logged(std::string("MinigameManager: ") + c.game + " refused to start"));
        // A refused game is over at the next frame, whereas frame() had to return false throughout
        // play.
        EXPECT_TRUE(stage.frame(20));
        EXPECT_EQ(stage.Manager->m_Outcome, 2);
        stage.end();
    }
    // Checked after the loop, when the game has been both played and refused; a pointer left set
    // would outlive its game.
    EXPECT_EQ(VerticalOrder::s_VerticalOrderPtr, nullptr);
}
