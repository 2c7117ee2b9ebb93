/*
 * Checks a painting minigame in which a brush is dipped in sauce and dabbed over a round top until
 * enough of it is covered. A grid of cells over the top records what is painted, and each newly
 * painted cell inside the disc adds a fixed share to the cover, from which progress, the periodic
 * judgement, the finish and the rank are drawn. Most tests call init and then write the phase,
 * controller or cover directly, so one rule can be tried without playing up to it. The last test
 * runs a whole dip through its animations.
 */
#include "game/minigame/Glaze/Glaze.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/SpriteNode.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

using viz::core::vector2df;

namespace
{

//! A bun whose top is a disc of radius 1 in the x-y plane, a brush, the
//! sauce on it and a bowl beside the bun.
class GlazeGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The 2 by 2 plane gives the bun a top of radius 1, while TinyBun's 0.04 plane has radius
        // 0.02, less than a grid cell. The brush's clips lie end to end over frames 0 to 500. Cin
        // holds the bowl mesh that Sauce lacks, which one of the refusal rows uses.
        stage({{"Bun", "node Bun\nnode Top_layer parent Bun turn -90 0 0\nplane Top_layer 2 2\n"
                       "node bowl_Point parent Bun at 20 0 0\n"},
               {"TinyBun", "node TinyBun\nnode Top_layer parent TinyBun\nplane Top_layer 0.04 "
                           "0.04\nnode bowl_Point parent TinyBun\n"},
               {"Brush", "node Brush\nnode Glaze_Point parent Brush\n"
                         "node Point01 parent Brush at 0 0 -5\nnode ketchup_01 parent Brush\n"
                         "node Plane01 parent Brush\nbox Plane01 1 1 1\n"
                         "node Select parent Brush\nbox Select 2 2 2\n"
                         "clip rest_idle 0 100\nclip smear 100 200\n"
                         "clip dipping_sauce_start 200 300\nclip dipping_sauce 300 400\n"
                         "clip dipping_sauce_end 400 500\n"
                         "key Plane01 0 at 0 0 0\nkey Plane01 500 at 0 0 0\n"},
               {"Sauce", "node Sauce\nbox Sauce 1 1 1\nclip start 0 500\n"
                         "key Sauce 0 at 0 0 0\nkey Sauce 500 at 0 1 0\n"},
               {"Cin", "node Cin\nnode bowl parent Cin\ncylinder bowl 4 2\n"
                       "node bowl_glow parent Cin\ncylinder bowl_glow 4.5 0.5\n"
                       "node Knife_Point parent Cin at 0 5 0\n"}},
              "Game = { Bun = 'Bun', Brush = 'Brush', Sauce = 'Sauce', Select = 'Select',\n"
              "  cin = 'Cin', TimeLimit = 60, Config = { targetTexture = 'bun_top.tga',\n"
              "  bowlTexture = 'sauce.tga', completeScale = 0.8,\n"
              "  spriteTexture = { 'dab1.tga', 'dab2.tga', 'dab3.tga' } } }\n"
              "function Game:init() end\n");
        Application::GetInstance()->m_SoundPlayer = &Sounds;
        Application::GetInstance()->m_TouchScreen = &Touches;
        Game = std::make_unique<Glaze>();
    }
    void TearDown() override
    {
        // Destroyed before the sound player is unhooked and the stage is taken down, as the game
        // still refers to both.
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        MinigameStage::TearDown();
    }

    //! The brush refilled and in the painting phase.
    void painting()
    {
        // Sets the values a finished dip leaves, a capacity of 200 and the full dab size, so a
        // test can paint without the trip to the bowl.
        Game->capacity = 200;
        Game->dabsSinceDip = 0;
        Game->dabSize = Game->initialDabSize;
        Game->phase = 7;
    }

    std::string score() const
    {
        // Great/good/bad in one string, so a single comparison also catches a judgement that went
        // to the wrong total.
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    test::RecordingSoundPlayer Sounds;
    TouchScreenBase Touches;
    std::unique_ptr<Glaze> Game;
};

} // namespace

TEST_F(GlazeGame, TheGridCoversTheDiscOfTheTop)
{
    ASSERT_EQ(Game->init(), 0);
    EXPECT_FLOAT_EQ(Game->topRadius, 1.f);
    // Twenty cells on either side of the centre one make 41, so a cell is 0.05 wide on a top of
    // radius 1.
    EXPECT_EQ(Game->gridSide, 41);
    // The share of one cell: 1320 painted cells bring the cover to 1.
    EXPECT_FLOAT_EQ(Game->coverStep, 1.f / 1320.f);
    // Cells are indexed x + y * 41, so 20 + 20 * 41 = 840 is the centre. Cells outside the disc
    // are set to 1 from the start, as if painted, so they can never add to the cover.
    EXPECT_EQ(Game->grid[0], 1) << "a corner lies outside the disc";
    EXPECT_EQ(Game->grid[20 + 20 * 41], 0);
    EXPECT_EQ(Game->grid[0 + 20 * 41], 0) << "the rim's cell, 1.0 from the centre";
    EXPECT_FLOAT_EQ(Game->dabTransform[0], 1.f);
    EXPECT_EQ(Game->dabTransform[10], 0.f);
    EXPECT_EQ(Game->restPosition, viz::core::vector3df(9.f, 0.f, 0.f));
    EXPECT_EQ(Game->feedbackPos, viz::core::position2d<viz::s32>(330, 120));
    EXPECT_FALSE(Game->hintNode->isVisible());
    EXPECT_FALSE(Game->sauce->getRootNode()->isVisible());
    EXPECT_FLOAT_EQ(Game->bun->getPosition().Z, -1.f);
}

TEST_F(GlazeGame, InitRefusesWhatItCannotPlay)
{
    // Zero cannot serve as completeScale because progress is measured against it. The path rows
    // show that neither a climb out of the content folder nor an absolute path is accepted.
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Config.completeScale = 0", "completeScale 0 must be above 0"},
        {"Game.Config.completeScale = nil", "completeScale"},
        {"Game.Config.spriteTexture = nil", "no Game.Config.spriteTexture"},
        {"Game.Bun = 'Roll'", "Game.Bun names no loaded"},
        {"Game.Select = 'Handle'", "pick-up box"},
        {"Game.Bun = 'TinyBun'", "narrower than one cell"},
        {"Game.Config.bowlTexture = '../x.tga'", "refused"},
        {"Game.Config.spriteTexture = { '/etc/x.tga' }", "refused"},
        {"Game.cin = 'Sauce'", "the bowl's bowl mesh"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // The change must follow SetUp, which loads the script anew, and come before init, which
        // reads it.
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(GlazeGame, UnderThreeDabTexturesTheLastServes)
{
    // A short list is allowed, while a missing one makes init fail.
    script("Game.Config.spriteTexture = { 'dab1.tga' }");
    ASSERT_EQ(Game->init(), 0);
    painting();
    EXPECT_TRUE(Game->tipOnePos(vector2df(0.f, 0.f)));
    ASSERT_EQ(Game->pendingDabs.size(), 1u);
}

TEST_F(GlazeGame, ADipGivesOneHundredTwentyOneFadingDabs)
{
    ASSERT_EQ(Game->init(), 0);
    painting();
    // The phase is checked before each dab, so the brush must last through all 121 and may run dry
    // only after the final one.
    for (int i = 0; i < 121; ++i) {
        ASSERT_EQ(Game->phase, 7) << i;
        ASSERT_TRUE(Game->tipOnePos(vector2df(0.f, 0.f)));
        const SpriteNode* dab = Game->pendingDabs.back();
        // The alpha sits in the top byte of the packed colour. It falls from 255 on the first dab
        // to 101 on the last.
        const unsigned alpha = dab->getColor(0) >> 24;
        if (i == 0 || i == 120) {
            EXPECT_EQ(alpha, i == 0 ? 255u : 101u);
        }
    }
    EXPECT_EQ(Game->phase, 6) << "the 121st dab empties the brush";
    EXPECT_EQ(Game->dabsSinceDip, 0);
    // The dab shrinks along with its alpha, from the full size of 2 to about 0.8.
    EXPECT_NEAR(Game->dabSize, 0.8f, 0.01f);
    EXPECT_EQ(Sounds.Played, std::vector<int>{95}) << "one spreading sound a stroke";
    // Dabs queue up until they are drawn into the texture; drawing empties the queue.
    Game->DrawToTexture();
    EXPECT_TRUE(Game->pendingDabs.empty());
}

TEST_F(GlazeGame, ARimPointMakesNoDabAndRearmsTheStrokeSound)
{
    ASSERT_EQ(Game->init(), 0);
    painting();
    EXPECT_TRUE(Game->tipOnePos(vector2df(0.5f, 0.f)));
    const float cover = Game->cover;
    EXPECT_GT(cover, 0.f);
    // A point must lie strictly inside the radius: at exactly 1.0 it is refused, and a refused
    // point adds neither cover nor a dab.
    EXPECT_FALSE(Game->tipOnePos(vector2df(1.f, 0.f))) << "on the rim";
    EXPECT_FALSE(Game->tipOnePos(vector2df(0.f, -1.5f)));
    EXPECT_EQ(Game->cover, cover);
    EXPECT_EQ(Game->pendingDabs.size(), 1u);
    // The refused points ended the stroke, so this dab starts a new one and sounds again, while
    // the next dab at 0.7 continues it in silence.
    EXPECT_TRUE(Game->tipOnePos(vector2df(0.6f, 0.f)));
    EXPECT_EQ(Sounds.Played, (std::vector<int>{95, 94}));
    EXPECT_TRUE(Game->tipOnePos(vector2df(0.7f, 0.f)));
    EXPECT_EQ(Sounds.Played.size(), 2u);
}

TEST_F(GlazeGame, CoverCountsCellsInsideTheDiscAndStaysAtMostOne)
{
    ASSERT_EQ(Game->init(), 0);
    painting();
    // A dab over the rim marks only cells inside the disc.
    Game->dabSize = 0.5f;
    Game->addOnePointCover(vector2df(0.99f, 0.f), 1.f);
    // The sum also holds the cells init marked outside the disc. Taking away the cells that
    // counted towards the cover, rounded because of the float division, must therefore leave some
    // over.
    int marked = 0;
    for (unsigned char cell : Game->grid)
        marked += cell;
    const int outside = marked - static_cast<int>(Game->cover / Game->coverStep + 0.5f);
    // With half the top per cell, a few new cells would push the cover past 1, which shows that it
    // is capped.
    Game->coverStep = 0.5f;
    Game->addOnePointCover(vector2df(-0.5f, 0.f), 1.f);
    EXPECT_EQ(Game->cover, 1.f);
    EXPECT_GT(outside, 0);
}

TEST_F(GlazeGame, DraggingIsJudgedEveryTwoSecondsUntilNinetyPercent)
{
    // The gain is the cover won since the last judgement: 0.16 is great, 0.06 good and 0.01 bad,
    // while 0.03 falls between good and bad and scores nothing.
    const struct
    {
        float Gain;
        const char* Score;
    } cases[] = {{0.16f, "1/0/0"}, {0.06f, "0/1/0"}, {0.03f, "0/0/0"}, {0.01f, "0/0/1"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        Game->phase = 5;
        Game->controller.state = 3;
        STTouch finger{1, 0, 240, 160, 0};
        Touches.consume(&finger, 0);     // held while dragging
        Game->controller.active = false; // a dip under way: no judging
        // Longer than a whole window, yet the timer must stay at 0 while the controller is
        // inactive.
        Game->update(2500);
        EXPECT_EQ(Game->judgeTimer, 0);
        Game->controller.active = true;
        Game->update(1000);
        Game->update(1000);
        EXPECT_EQ(score(), "0/0/0") << "2000 ms is no full window";
        Game->cover = c.Gain;
        // The window has to be exceeded, so the judgement falls at 2001 ms. The cover at that
        // moment becomes the base for the next gain.
        Game->update(1);
        EXPECT_EQ(score(), c.Score) << c.Gain;
        EXPECT_EQ(Game->judgeTimer, 0);
        EXPECT_EQ(Game->judgedCover, c.Gain);
    }
    // Goes on with the last row's game, judged at 0.01. The gain of 0.72 would be a great, but
    // 0.73 of the needed 0.8 is above 90 percent, so the score stays.
    Game->cover = 0.73f; // 91.25 %
    Game->update(2001);
    EXPECT_EQ(score(), "0/0/1") << "no judgement above 90 %";
}

TEST_F(GlazeGame, TheGameFinishesWhenTheCompleteShareIsPainted)
{
    ASSERT_EQ(Game->init(), 0);
    painting();
    Game->controller.state = 3;
    Game->controller.active = false;
    // Progress is the cover as a share of completeScale, cut to a whole number: 0.79 / 0.8 is
    // 98.75, shown as 98. Reaching 0.8 exactly finishes the game.
    Game->cover = 0.79f;
    Game->firstSample = false;
    EXPECT_FALSE(Game->update(20));
    EXPECT_EQ(Game->evaluateProgress(), 98);
    Game->cover = 0.8f;
    EXPECT_TRUE(Game->update(20));
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateProgress(), 100);
}

TEST_F(GlazeGame, RankFollowsTimeAndTheShareOfBads)
{
    ASSERT_EQ(Game->init(), 0);
    // The best rank needs less than three quarters of the 60 s, so 45000 ms misses it. One bad in
    // five costs one rank, one in four or three costs two, and one in two leaves 0. The row
    // without judgements shows that an empty total is handled, and 0.79 that an unfinished top
    // ranks 0 whatever the score.
    const struct
    {
        float Cover;
        int Cost, Great, Good, Bad;
        int Rank;
    } cases[] = {
        {0.8f, 44999, 3, 0, 0, 3}, {0.8f, 45000, 3, 0, 0, 2},  {0.8f, 45000, 0, 0, 0, 2},
        {0.8f, 10000, 4, 0, 1, 2}, {0.8f, 10000, 3, 0, 1, 1},  {0.8f, 10000, 1, 1, 1, 1},
        {0.8f, 10000, 1, 0, 1, 0}, {0.79f, 10000, 3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Game->cover = c.Cover;
        Game->m_CostTime = c.Cost;
        Game->m_Score.m_Great = c.Great;
        Game->m_Score.m_Good = c.Good;
        Game->m_Score.m_Bad = c.Bad;
        EXPECT_EQ(Game->evaluateRank(), c.Rank) << c.Cost << " " << c.Bad;
    }
}

TEST_F(GlazeGame, TheBowlOpensOnlyOnceTheBrushIsTaken)
{
    ASSERT_EQ(Game->init(), 0);
    Game->update(20);
    EXPECT_EQ(Game->phase, 1);
    EXPECT_TRUE(Game->hintNode->isVisible());
    // A second update with the brush untouched shows that waiting alone does not open the bowl.
    Game->update(20);
    EXPECT_FALSE(Game->bowlOpen);
    Game->controller.state = 1;
    Game->update(20);
    EXPECT_TRUE(Game->bowlOpen);
    EXPECT_EQ(Game->phase, 2);
    EXPECT_TRUE(Game->bowlGlowNode->isVisible());
}

TEST_F(GlazeGame, ADipTravelsToTheBowlRefillsAndReturns)
{
    ASSERT_EQ(Game->init(), 0);
    // Sets up the start of a dip by hand: the controller off, the place to come back to and the
    // first clip running.
    Game->phase = 3;
    Game->controller.active = false;
    Game->returnPosition = Game->brush->getPosition();
    Game->brush->playAnim("dipping_sauce_start", false);
    viz::u32 clock = 0;
    // At most 400 steps of 50 ms, or 20 s, so a dip that gets stuck fails the assertion below
    // instead of looping for ever.
    for (int i = 0; i < 400 && Game->phase != 7; ++i) {
        // The animation is given the running clock and the game only the 50 ms step. The brush is
        // advanced first, so the update sees the clip where it stands now.
        clock += 50;
        advance(Game->brush, clock);
        Game->update(50);
    }
    ASSERT_EQ(Game->phase, 7);
    EXPECT_EQ(Game->capacity, 200);
    EXPECT_EQ(Game->dabSize, 2.f);
    EXPECT_TRUE(Game->controller.active);
    EXPECT_TRUE(Game->bowlOpen);
    // Compared exactly: the brush has to end on the stored place, not merely near it.
    EXPECT_EQ(Game->brush->getPosition(), Game->returnPosition);
    EXPECT_TRUE(Game->sauce->getRootNode()->isVisible());
    EXPECT_EQ(Sounds.Played, std::vector<int>{67});
}
