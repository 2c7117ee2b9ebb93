/*
 * Checks the coating minigame, in which pieces are dragged from a start dish through one or two
 * bowls to a finish dish. The fixture builds simple boxes of known size, so that positions, rims
 * and floors can be worked out by hand. A finger is given as a scene point, projected to a pixel
 * and passed through the touch screen, and the game turns it back into a point on its drag plane.
 * Tests either play such drags frame by frame or set phase, piece state and clock directly.
 * Judgements are compared as one great/good/bad text.
 */
#include "game/minigame/Coating/Coating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MinigameStage.h"

using viz::core::aabbox3df;
using viz::core::vector3df;

namespace
{

//! Two bowls 10 wide, 4 deep and 10 high (z from -5 to 5) ("Bowl1", "Bowl2" with the
//! animators "Wave1", "Wave2"), their crumbs, a dish 6 × 6 with its glow and
//! four places "P1" to "P4" 2 apart along x, and the piece, a cube of 1. The
//! game's frame is the world's, looked at along +y by a camera 100 away.
class CoatingGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // Tick and Down are set back here because tests rebuild the stage by hand in the middle of
        // a loop.
        viz::os::Timer::setTime(Tick = 10000);
        Down = false;
        stage(
            {{"Bowl1", "node Bowl1\nbox Bowl1 10 4 10\nnode Wave1 parent Bowl1\nbox Wave1 1 1 1\n"},
             {"Bowl2", "node Bowl2\nbox Bowl2 10 4 10\nnode Wave2 parent Bowl2\nbox Wave2 1 1 1\n"},
             {"Crumbs1", "node Crumbs1\nbox Crumbs1 1 1 1\n"},
             {"Crumbs2", "node Crumbs2\nbox Crumbs2 1 1 1\n"},
             {"Dish", "node Dish\nbox Dish 6 1 6\nnode plates_glow parent Dish\n"
                      "box plates_glow 6 1 6\nnode P1 parent Dish at -3 0 0\n"
                      "node P2 parent Dish at -1 0 0\nnode P3 parent Dish at 1 0 0\n"
                      "node P4 parent Dish at 3 0 0\n"},
             {"Piece", "node Piece\nbox Piece 1 1 1\n"}},
            "Game = { TimeLimit = 30, Config = { Count = 3, Type = 2,\n"
            "  BowlFall1 = 'Crumbs1', BowlFall2 = 'Crumbs2', Bowl1 = 'Bowl1', Bowl2 = 'Bowl2',\n"
            "  BowlAnimator1 = 'Wave1', BowlAnimator2 = 'Wave2', Dish = 'Dish', Mode = 'Piece',\n"
            "  Normor_Pic = 'plain.tga', First_Pic = 'egg.tga', Second_Pic = 'crumbs.tga',\n"
            "  StartPos = { 'P1', 'P2', 'P3', 'P4' }, EndPos = { 'P1', 'P2', 'P3', 'P4' } } }\n"
            "function Game:init() end\n");
        Game = std::make_unique<Coating>();
        Touches = std::make_unique<TouchScreenBase>();
        Application::GetInstance()->m_TouchScreen = Touches.get();
        Camera = Smgr->addCameraSceneNode(nullptr, vector3df(0.f, -100.f, 0.f), vector3df());
        // The camera looks along y, so y cannot serve as its up direction; z points up on the
        // screen.
        Camera->setUpVector(vector3df(0.f, 0.f, 1.f));
        Smgr->setActiveCamera(Camera);
        // No frame is drawn in these tests, so the steps that bring the camera's matrices up to
        // date are made by hand. Projecting a point and casting the line back both need them.
        Camera->OnAnimate(0);
        Camera->updateAbsolutePosition();
        Camera->OnRegisterSceneNode();
    }
    void TearDown() override
    {
        // The game is released before its stage, and the touch screen after it, since the
        // Application was given its raw pointer.
        Game.reset();
        MinigameStage::TearDown();
        Touches.reset();
    }
    void advance(int ms)
    {
        // A negative ms turns the clock back, because unsigned addition wraps: at 12000,
        // advance(-2000) adds 4294965296 and ends at 10000.
        Tick += static_cast<viz::u32>(ms);
        viz::os::Timer::setTime(Tick);
    }
    //! The finger down (or moved) over the point of the game's frame; the
    //! drag plane's point under it.
    vector3df fingerAt(const vector3df& point)
    {
        // The projection gives whole pixels, so the point under the finger differs slightly from
        // the one asked for. Tests that need exact positions use the returned point.
        const viz::core::position2d<viz::s32> at =
            Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, Camera);
        STTouch t;
        t.touchId = 1;
        t.phase = Down ? 2 : 0;
        t.x = at.X;
        t.y = at.Y;
        Touches->consume(&t, static_cast<long>(Tick));
        Down = true;
        return Game->onDragPlane(Game->GetActiveCameraLine(at.X, at.Y));
    }
    void lift()
    {
        STTouch t;
        t.touchId = 1;
        t.phase = 1;
        Touches->consume(&t, static_cast<long>(Tick));
        Down = false;
    }
    //! Initialised with the first piece picked and held at the point.
    Coating::CCoatUnit& held(const vector3df& point)
    {
        // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing.
        EXPECT_EQ(Game->init(), 0);
        // Skips the wait for the first touch, so the finger placed next picks the piece at once.
        Game->m_phase = 2;
        fingerAt(Game->m_manager.m_units[0].m_obj->getPosition());
        Game->update(16);
        EXPECT_EQ(Game->m_phase, 3);
        // Moves only the piece; the finger stays where it picked it up until the test places it
        // anew. The returned reference lives in the game and ends with it.
        Game->m_manager.m_units[0].m_obj->setPosition(point);
        return Game->m_manager.m_units[0];
    }
    void drag(const vector3df& point)
    {
        fingerAt(point);
        Game->update(16);
    }
    std::string score() const
    {
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    viz::u32 Tick = 0;
    bool Down = false;
    viz::scene::ICameraSceneNode* Camera = nullptr;
    std::unique_ptr<TouchScreenBase> Touches;
    std::unique_ptr<Coating> Game;
};

bool visible(const GameObjectHandle& object)
{
    return object->getRootNode()->isVisible();
}

} // namespace

TEST_F(CoatingGame, InitLaysTheBowlsAndDishesOutAndPutsThePiecesOnTheLastPlacesFirst)
{
    ASSERT_EQ(Game->init(), 0);
    // The bowls are 10 wide, so they cover x from -15 to -5 and from 2.5 to 12.5. The rims and
    // areas below follow from these edges.
    EXPECT_EQ(Game->m_bowl1->getPosition(), vector3df(-10.f, 0.f, 0.f));
    EXPECT_EQ(Game->m_bowl2->getPosition(), vector3df(7.5f, 0.f, 0.f));
    EXPECT_EQ(Game->m_startDish->getPosition(), vector3df(-26.f, 0.f, 1.f));
    EXPECT_EQ(Game->m_finishDish->getPosition(), vector3df(25.f, 0.f, 1.f));
    // Right then left rim of each bowl, then the inside of each.
    ASSERT_EQ(Game->m_rims.m_boxes.size(), 4u);
    // A rim box reaches 0.9 to either side of a bowl's edge: the right edge of bowl 1 at -5 gives
    // -5.9 to -4.1.
    const float rimX[] = {-5.9f, -15.9f, 11.6f, 1.6f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Game->m_rims.m_boxes[i].MinEdge.X, rimX[i]) << i;
        EXPECT_FLOAT_EQ(Game->m_rims.m_boxes[i].MaxEdge.X, rimX[i] + 1.8f) << i;
        EXPECT_FLOAT_EQ(Game->m_rims.m_boxes[i].MinEdge.Z, -7.f) << i;
        EXPECT_FLOAT_EQ(Game->m_rims.m_boxes[i].MaxEdge.Z, 6.f) << i;
    }
    // The inside starts 1 in from each wall, so -15 to -5 shrinks to -14 to -6.
    EXPECT_EQ(Game->m_bowl1Area.m_area, aabbox3df(-14.f, 0.f, -50.f, -6.f, 4.f, 3.5f));
    EXPECT_EQ(Game->m_bowl2Area.m_area, aabbox3df(3.5f, 0.f, -50.f, 11.5f, 4.f, 3.5f));
    // The dish is 6 wide and centred on x = 25, z = 1, giving 22 to 28 and a bottom at -2. The
    // area ends 3 above its top edge: 4 + 3 = 7.
    EXPECT_EQ(Game->m_finishArea.m_area, aabbox3df(22.f, 0.f, -2.f, 28.f, 1.f, 7.f));
    ASSERT_EQ(Game->m_fall.m_obstacles.m_boxes.size(), 5u);
    // The fifth obstacle, after the four rims, is the table, whose top lies at z = -5.
    EXPECT_EQ(Game->m_fall.m_obstacles.m_boxes[4], aabbox3df(-100, -100, -30, 100, 100, -5));
    EXPECT_EQ(Game->m_timeLimit, 30000);

    ASSERT_EQ(Game->m_manager.m_units.size(), 3u);
    // P4 sits 3 right of the dish's centre at -26, so the first piece lies at -23 and the next two
    // at P3 and P2.
    const float startX[] = {-23.f, -25.f, -27.f};
    for (size_t k = 0; k < 3; ++k) {
        const Coating::CCoatUnit& unit = Game->m_manager.m_units[k];
        EXPECT_EQ(unit.m_obj->getPosition(), vector3df(startX[k], 0.f, 1.f)) << k;
        EXPECT_EQ(unit.m_endPos.X, 22.f + 2.f * static_cast<float>(k)) << k;
        EXPECT_EQ(unit.m_secondPic, "crumbs.tga");
        EXPECT_TRUE(visible(unit.m_obj));
    }
    EXPECT_EQ(Game->m_manager.current(), nullptr);
    EXPECT_FALSE(visible(Objects->getObject("Piece"))) << "the template";
    EXPECT_FALSE(visible(Game->m_crumbs1));
    EXPECT_FALSE(visible(Game->m_bowlAnimator2));
    EXPECT_FALSE(Game->m_startDish->getSubObject("plates_glow")->getMeshNode(0)->isVisible());

    // One bowl: the dishes 15 either side of it, no second bowl or picture.
    TearDown();
    // The stage is built anew because init has already used and moved its objects.
    SetUp();
    script("Game.Config.Type = 1; Game.Config.Bowl2 = nil");
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->m_startDish->getPosition(), vector3df(-15.f, 0.f, 1.f));
    EXPECT_EQ(Game->m_finishDish->getPosition(), vector3df(15.f, 0.f, 1.f));
    EXPECT_EQ(Game->m_rims.m_boxes.size(), 2u);
    EXPECT_EQ(Game->m_bowl2Area.m_area.MaxEdge.X, -1000.f) << "far";
    EXPECT_EQ(Game->m_manager.m_units[0].m_secondPic, "");
}

TEST_F(CoatingGame, InitRefusesWhatItCannotPlayAndBoundsTheCount)
{
    // Count is first kept within 0 to 64 and then lowered to the number of names: 1e9 becomes 64
    // and then 4. A negative count becomes 0 and is refused like a plain 0.
    const struct
    {
        const char* Change;
        const char* Log;
        size_t Units; // 0: refused
    } cases[] = {
        {"Game.Config.Count = 0", "Count makes no piece", 0},
        {"Game.Config.Count = -3", "Count -3 kept within 0 to 64", 0},
        {"Game.Config.Count = nil", "Count makes no piece", 0},
        {"Game.Config.Count = 6", "Count 6 lowered to the 4 StartPos names", 4},
        {"Game.Config.Count = 1e9", "kept within 0 to 64", 4},
        {"Game.Config.EndPos = { 'P1', 'P2' }", "Count 3 lowered to the 2 EndPos names", 2},
        {"Game.Config.StartPos = { 'P1', 'Rim' }", "StartPos names no node Rim of the dish", 0},
        {"Game.Config.Bowl2 = 'Pan'", "Game.Config.Bowl2 names no loaded scene object", 0},
        {"Game.Config.BowlAnimator1 = 'Spoon'", "BowlAnimator1 names no part", 0},
        {"Game.Config.BowlFall2 = nil", "Game.Config.BowlFall2 is no text", 0},
        {"Game.Config.First_Pic = nil", "Game.Config.First_Pic is no text", 0},
        {"Game.Config.Dish = 'Crumbs1'", "Dish has no mesh under plates_glow", 0},
        {"Game.Config = nil", "Game.Config is no table", 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        script(c.Change);
        const int answer = Game->init();
        // Units does double duty: 0 means that init must answer -1 and also leave no pieces
        // behind.
        EXPECT_EQ(answer, c.Units ? 0 : -1) << c.Change;
        EXPECT_EQ(Game->m_manager.m_units.size(), c.Units) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(CoatingGame, RankAndProgressFollowCorrectPlacedAndFailedPieces)
{
    script("Game.Config.Count = 4");
    ASSERT_EQ(Game->init(), 0);
    // With all four correct, 14999 ms is under half the limit and gives 3, while exactly half
    // gives 2. Without a limit the best rank is 2. One piece wrong gives 1, two give 0, and so
    // does a game with a piece not yet placed.
    const struct
    {
        int Placed, Failed, Correct, Cost, Limit;
        int Rank, Progress;
    } cases[] = {
        {4, 0, 4, 14999, 30000, 3, 100}, {4, 0, 4, 15000, 30000, 2, 100},
        {4, 0, 3, 1000, 30000, 1, 100},  {4, 0, 2, 1000, 30000, 0, 100},
        {4, 0, 4, 0, 0, 2, 100},         {3, 0, 3, 1000, 30000, 0, 75},
        {4, 1, 3, 1000, 30000, 0, 75},   {1, 0, 1, 1000, 30000, 0, 25},
    };
    for (const auto& c : cases) {
        Game->m_manager.m_placed = c.Placed;
        Game->m_failed = c.Failed;
        Game->m_correct = c.Correct;
        Game->m_CostTime = c.Cost;
        Game->m_timeLimit = c.Limit;
        EXPECT_EQ(Game->evaluateRank(), c.Rank) << c.Placed << c.Failed << c.Correct << c.Cost;
        // Progress counts placed pieces only: 3 of 4 is 75 whether or not another one has failed.
        EXPECT_EQ(Game->evaluateProgress(), c.Progress) << c.Placed << c.Failed;
    }
}

TEST_F(CoatingGame, APieceFinishedWithin2000MsOfItsPickIsGreatAndFillsTheLastEndPlace)
{
    ASSERT_EQ(Game->init(), 0);
    // The deadline itself still counts as great. The end places fill from the last: P4 at 25 + 3 =
    // 28, then P3 at 26.
    const struct
    {
        int After;
        const char* Score;
        float EndX;
    } cases[] = {{2000, "1/0/0", 28.f}, {2001, "1/1/0", 26.f}};
    for (size_t k = 0; k < 2; ++k) {
        Game->m_manager.m_current = k;
        Game->m_judgement = 0;
        Game->m_greatDeadline = static_cast<int>(Tick) + 2000;
        advance(cases[k].After);
        // State 3 marks the piece as finished, which is what changeToNextOne acts on.
        Game->m_manager.m_units[k].m_state = 3;
        Game->changeToNextOne();
        EXPECT_EQ(score(), cases[k].Score);
        EXPECT_EQ(Game->m_manager.m_units[k].m_obj->getPosition().X, cases[k].EndX);
        // Puts the clock back, so the second piece is measured from the same tick as the first.
        advance(-cases[k].After);
    }
    EXPECT_EQ(Game->m_correct, 2);
    EXPECT_NE(Game->m_phase, 6);
    // A piece with a bad gets no further feedback; the last one ends the game.
    Game->m_manager.m_current = 2;
    // A judgement of 1 stands for a bad already given: the piece is placed but adds neither a
    // score nor a correct one.
    Game->m_judgement = 1;
    Game->m_manager.m_units[2].m_state = 3;
    Game->changeToNextOne();
    EXPECT_EQ(score(), "1/1/0");
    EXPECT_EQ(Game->m_manager.m_placed, 3);
    // The third of three pieces is placed, so the phase that was still open after two now closes
    // the game.
    EXPECT_EQ(Game->m_phase, 6);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateRank(), 1) << "2 of 3 correct";
}

TEST_F(CoatingGame, ATouchPicksTheFirstPieceUnderItOnlyWhenItCrossesOne)
{
    ASSERT_EQ(Game->init(), 0);
    Game->update(16);
    EXPECT_EQ(Game->m_phase, 1);
    EXPECT_TRUE(Game->m_startDish->getSubObject("plates_glow")->getMeshNode(0)->isVisible());
    // The first touch only starts the play, wherever it lands, and puts out the glow on the start
    // dish.
    fingerAt(vector3df(0.f, 0.f, 20.f));
    Game->update(16);
    EXPECT_EQ(Game->m_phase, 2);
    EXPECT_FALSE(Game->m_startDish->getSubObject("plates_glow")->getMeshNode(0)->isVisible());
    Game->update(16);
    EXPECT_EQ(Game->m_phase, 2) << "nothing under the finger";
    EXPECT_EQ(Game->m_manager.current(), nullptr);
    // Sliding the held finger onto the second piece picks it.
    Game->m_judgement = 1;
    const vector3df p = fingerAt(Game->m_manager.m_units[1].m_obj->getPosition());
    Game->update(16);
    EXPECT_EQ(Game->m_phase, 3);
    EXPECT_EQ(Game->m_manager.current(), &Game->m_manager.m_units[1]);
    // The test set it to 1 before the pick, so a bad of an earlier piece must not carry over to
    // the new one.
    EXPECT_EQ(Game->m_judgement, 0);
    // The piece is centred on the point under the finger, within rounding, however far off-centre
    // it was touched.
    EXPECT_TRUE(Game->m_manager.m_units[1].m_obj->getPosition().equals(p, 1e-4f));
    EXPECT_EQ(Game->m_greatDeadline, static_cast<int>(Tick) + 2000);
    EXPECT_TRUE(Game->m_fall.m_dragging);
}

TEST_F(CoatingGame, ThePieceTrailsTwoUnitsBehindTheFingerAboveItsFloor)
{
    // Floors are written for the piece's bottom, so half its height, 0.5, is taken off: 5.5
    // becomes 5 over the table, and 3.1 becomes 2.6 in a bowl.
    const struct
    {
        vector3df Piece, Finger;
        float Floor; // 0: the piece stays
        int Phase;
    } cases[] = {
        {{-30.f, 0.f, 10.f}, {-31.5f, 0.f, 10.f}, 0.f, 3}, // within 2 units
        {{-30.f, 0.f, 10.f}, {-36.f, 0.f, 10.f}, 5.5f, 3}, // 2 units short of the finger
        {{-30.f, 0.f, 10.f}, {-36.f, 0.f, 0.f}, 5.5f, 3},  // over the table: no lower than 5.5 - h
        {{-10.f, 0.f, 8.f}, {-10.f, 0.f, -2.f}, 3.1f, 4},  // over bowl 1: down to 3.1 - h, dipped
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Coating::CCoatUnit& unit = held(c.Piece);
        const vector3df p = fingerAt(c.Finger);
        Game->update(16);
        vector3df expected = c.Piece;
        if (c.Floor > 0.f) {
            const vector3df d(c.Piece.X - p.X, 0.f, c.Piece.Z - p.Z);
            // The target lies 2 units from the finger on the line back to the piece. With the
            // finger at about -36 and the piece at -30 it is about -34.
            expected = p + d * (2.f / d.getLength());
            expected.Z = std::max(expected.Z, c.Floor - 0.5f);
        }
        EXPECT_TRUE(unit.m_obj->getPosition().equals(expected, 1e-3f))
            << c.Finger.X << "," << c.Finger.Z << ": " << unit.m_obj->getPosition().X << ","
            << unit.m_obj->getPosition().Z;
        EXPECT_EQ(Game->m_phase, c.Phase);
        // State 1 means the piece has its first coating, and phase 4 goes with it.
        EXPECT_EQ(unit.m_state, c.Phase == 4 ? 1 : 0);
        EXPECT_EQ(score(), "0/0/0");
    }
}

TEST_F(CoatingGame, BumpingARimOutsideABowlIsBadOnceAndShowsTheCrumbsFor1000Ms)
{
    // A segment across a rim holds the piece back: bad, but no crumbs.
    Coating::CCoatUnit& unit = held(vector3df(-0.5f, 0.f, 5.f));
    // State 1 with phase 4 is what a dip in bowl 1 leaves behind, so both are set together.
    unit.m_state = 1;
    Game->m_phase = 4;
    // The piece would follow to about x = 3, inside the rim that begins at 1.6, so its path is
    // cut.
    drag(vector3df(5.f, 0.f, 5.f));
    EXPECT_EQ(unit.m_obj->getPosition(), vector3df(-0.5f, 0.f, 5.f)) << "held back";
    EXPECT_EQ(score(), "0/0/1");
    EXPECT_FALSE(visible(Game->m_crumbs1));

    // Dipped in bowl 1, the piece's box meets bowl 2's left rim (x 1.6 to
    // 3.4) from the left.
    TearDown();
    SetUp();
    Coating::CCoatUnit& piece = held(vector3df(-0.5f, 0.f, 5.f));
    piece.m_state = 1;
    Game->m_phase = 4;
    const vector3df p = fingerAt(vector3df(3.35f, 0.f, 5.f));
    // These bounds separate the two checks. Above 1.1 the box, 0.5 to either side, reaches the rim
    // at 1.6; below 1.6 the path of its centre does not touch the rim. Only the box can then cause
    // the bump.
    ASSERT_GT(p.X - 2.f, 1.1f);
    ASSERT_LT(p.X - 2.f, 1.6f);
    Game->update(16);
    EXPECT_EQ(piece.m_obj->getPosition(), vector3df(-0.5f, 0.f, 5.f)) << "back where it was";
    EXPECT_EQ(score(), "0/0/1");
    ASSERT_TRUE(visible(Game->m_crumbs1));
    EXPECT_FALSE(visible(Game->m_crumbs2));
    EXPECT_NEAR(Game->m_crumbs1->getPosition().X, p.X - 2.f, 0.01f) << "at the box's centre";
    EXPECT_EQ(Game->m_crumbsHideTime, static_cast<int>(Tick) + 1000);
    EXPECT_EQ(Game->m_bumpCooldownEnd, static_cast<int>(Tick) + 1000);
    // Again within the cooldown: no new crumbs, no second bad.
    Game->m_crumbs1->getRootNode()->setVisible(false);
    advance(500);
    Game->update(16);
    EXPECT_FALSE(visible(Game->m_crumbs1));
    EXPECT_EQ(score(), "0/0/1");
    Game->m_crumbs1->getRootNode()->setVisible(true);
    advance(500);
    lift();
    // Ends the drag, so that no new bump can show the crumbs again and put off the hide time.
    Game->m_fall.m_dragging = false;
    Game->update(16);
    EXPECT_TRUE(visible(Game->m_crumbs1)) << "hidden only after the hide time";
    // At exactly 1000 ms the crumbs are still shown; the next millisecond hides them and resets
    // the time to 0.
    advance(1);
    Game->update(16);
    EXPECT_FALSE(visible(Game->m_crumbs1));
    EXPECT_EQ(Game->m_crumbsHideTime, 0);
}

TEST_F(CoatingGame, TheWrongBowlIsBadAtOnceAndWarnsOncePerSecond)
{
    // An undipped piece above bowl 2, which must come second.
    Coating::CCoatUnit& unit = held(vector3df(7.5f, 0.f, 7.f));
    drag(vector3df(7.5f, 0.f, 0.f));
    EXPECT_EQ(Game->m_phase, 3);
    EXPECT_EQ(unit.m_state, 0);
    EXPECT_EQ(Game->m_judgement, 1);
    EXPECT_EQ(score(), "0/0/1");
    // Exactly one second is still quiet; the next bad comes at 1001 ms, although the piece never
    // left the bowl.
    advance(1000);
    drag(vector3df(7.5f, 0.f, -1.f));
    EXPECT_EQ(score(), "0/0/1");
    advance(1);
    drag(vector3df(7.5f, 0.f, -2.f));
    EXPECT_EQ(score(), "0/0/2") << "the message again after its second";
}

TEST_F(CoatingGame, AReleasedPieceFallsWithoutSpeedingUpAndLandsWhereItIs)
{
    const struct
    {
        vector3df At;
        int Phase, State;
        bool Visible;
        const char* Score;
    } cases[] = {
        {{-10.f, 0.f, 6.f}, 4, 1, true, "0/0/0"},   // into bowl 1: dipped
        {{7.5f, 0.f, 6.f}, 3, 0, true, "0/0/1"},    // into bowl 2: rests there, bad
        {{-14.6f, 0.f, 6.f}, 2, 3, false, "0/0/1"}, // over the rim: lost
        {{-40.f, 0.f, 6.f}, 2, 3, false, "0/0/1"},  // onto the table: lost
        {{25.f, 0.f, 9.f}, 2, 3, true, "0/0/1"},    // onto the finish dish undipped: failed
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Coating::CCoatUnit& unit = held(c.At);
        lift();
        // The first update after the release only hands the piece over to the fall, which the loop
        // then steps.
        Game->update(16);
        ASSERT_TRUE(static_cast<bool>(Game->m_fall.m_obj));
        for (int frame = 0; frame < 400 && Game->m_fall.m_obj; ++frame) {
            const float z = unit.m_obj->getPosition().Z;
            Game->update(20);
            // The frame that ends the fall may be cut short by what it hits, so only full steps
            // are measured: 0.6 in 20 ms, the same in each frame.
            if (Game->m_fall.m_obj) {
                ASSERT_NEAR(z - unit.m_obj->getPosition().Z, 0.6f, 1e-4f) << frame;
            }
        }
        EXPECT_FALSE(static_cast<bool>(Game->m_fall.m_obj));
        EXPECT_EQ(Game->m_phase, c.Phase) << c.At.X;
        EXPECT_EQ(unit.m_state, c.State) << c.At.X;
        EXPECT_EQ(visible(unit.m_obj), c.Visible) << c.At.X;
        EXPECT_EQ(score(), c.Score) << c.At.X;
        // Picks out the two bowl cases, where the piece comes to rest on the bottom at 5.1 - 0.5 =
        // 4.6.
        if (c.Phase != 2 && c.State != 3) {
            EXPECT_FLOAT_EQ(unit.m_obj->getPosition().Z, 4.6f) << "rests at 5.1 - h";
        }
    }
    // These belong to the last row alone, as each row has its own game: an undipped piece on the
    // finish dish counts as placed and as failed.
    EXPECT_EQ(Game->m_failed, 1);
    EXPECT_EQ(Game->m_manager.m_placed, 1);
}

TEST_F(CoatingGame, APieceBelowZMinus20IsLost)
{
    Coating::CCoatUnit& unit = held(vector3df(0.f, 0.f, -20.5f));
    lift();
    Game->update(16);
    // Without obstacles nothing can catch the piece, so the height limit alone decides.
    Game->m_fall.m_obstacles.m_boxes.clear();
    Game->update(16);
    EXPECT_FALSE(visible(unit.m_obj));
    EXPECT_EQ(unit.m_state, 3);
    EXPECT_EQ(Game->m_phase, 2);
    // A piece lost this way counts neither as placed nor as failed.
    EXPECT_EQ(Game->m_manager.m_placed, 0);
    EXPECT_EQ(Game->m_failed, 0);
}

TEST_F(CoatingGame, OnePieceThroughBothBowlsIsGreatAndTimeUpHidesTheHeldOne)
{
    Coating::CCoatUnit& unit = held(vector3df(-23.f, 0.f, 8.f));
    // The way goes over the rims, which end at z = 6, dips into each bowl and ends low over the
    // finish dish. Only the finger moves; the clock stands still, so the great deadline cannot
    // pass.
    for (const vector3df& to :
         {vector3df(-10.f, 0.f, 10.f), vector3df(-10.f, 0.f, 0.f), vector3df(-10.f, 0.f, 12.f),
          vector3df(7.5f, 0.f, 12.f), vector3df(7.5f, 0.f, 0.f), vector3df(7.5f, 0.f, 12.f),
          vector3df(25.f, 0.f, 12.f), vector3df(25.f, 0.f, 4.f)}) {
        // The piece stays 2 units behind the finger, so within 2.5 counts as arrived. The loop
        // also stops when the piece is finished and no longer current.
        for (int i = 0; i < 20 && unit.m_obj->getPosition().getDistanceFrom(to) > 2.5f &&
                        Game->m_manager.current() == &unit;
             ++i)
            drag(to);
    }
    EXPECT_EQ(unit.m_state, 3);
    EXPECT_EQ(score(), "1/0/0");
    EXPECT_EQ(Game->m_phase, 2);
    EXPECT_EQ(unit.m_obj->getPosition().X, 28.f) << "on the last end place";
    EXPECT_EQ(Game->evaluateProgress(), 33);

    lift();
    Game->update(16);
    Game->m_phase = 2;
    // Makes the second piece the held one without a touch, so that the epilogue has something to
    // hide besides the bowls; the finished piece must stay in sight.
    Game->m_manager.m_current = 1;
    Game->timeOver();
    EXPECT_TRUE(Game->update(16));
    Game->onEpilogueInit();
    EXPECT_FALSE(visible(Game->m_manager.m_units[1].m_obj));
    EXPECT_TRUE(visible(unit.m_obj));
    EXPECT_FALSE(visible(Game->m_bowl1));
    EXPECT_FALSE(visible(Game->m_bowl2));
}
