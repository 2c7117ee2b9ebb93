#include "game/minigame/OrderedSteps.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/os.h"
#include "game/minigame/Minigame.h"
#include "tests/support/GameTest.h"

TEST(OrderedSteps, RankFollowsTheTimeAndTheShareOfWrongSteps)
{
    struct Case
    {
        int limit, cost, wrong, actions, correct, total;
        bool stepsLeft;
        int rank;
    };
    const std::vector<Case> cases = {
        {60000, 24000, 0, 3, 3, 3, false, 3}, // all right in 40 % of the time
        {60000, 30000, 0, 3, 3, 3, false, 3}, // exactly half
        {60000, 36000, 0, 3, 3, 3, false, 2}, // all right in 60 %
        {60000, 10000, 1, 4, 3, 4, false, 2}, // one wrong of four: 1 <= 4/4
        {60000, 10000, 1, 3, 2, 3, false, 1}, // one wrong of three: 1 > 0, 1 <= 1
        {60000, 10000, 2, 2, 0, 2, false, 0}, // both wrong: 2 > 1
        {60000, 10000, 2, 8, 6, 8, false, 2}, // two wrong of eight
        {60000, 10000, 3, 8, 5, 8, false, 1}, // three of eight: > 2, <= 4
        {60000, 60000, 0, 1, 1, 3, true, 0},  // time up with steps left
        {60000, 10000, 0, 0, 0, 0, false, 3}, // no steps at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orderedsteps::evaluateRank(c.limit, c.cost, c.wrong, c.actions, c.correct,
                                             c.total, c.stepsLeft),
                  c.rank)
            << c.cost << " ms, " << c.wrong << " wrong of " << c.actions;
    }
}

class OrderedStepsJudgeTest : public test::GameTest
{
};

TEST_F(OrderedStepsJudgeTest, ARightStepIsGreatUntilItsDeadlineAndClearsIt)
{
    struct Case
    {
        int deadline;
        int great;
        int good;
    };
    // The clock stands at 6000.
    const std::vector<Case> cases = {{0, 1, 0}, {6000, 1, 0}, {11000, 1, 0}, {5999, 0, 1}};
    viz::os::Timer::setTime(6000);
    for (const Case& c : cases) {
        Minigame game;
        int deadline = c.deadline;
        orderedsteps::judgeInTime(game, deadline);
        EXPECT_EQ(game.m_Score.m_Great, c.great) << c.deadline;
        EXPECT_EQ(game.m_Score.m_Good, c.good) << c.deadline;
        EXPECT_EQ(deadline, 0);
    }
}
