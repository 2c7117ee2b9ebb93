/*
 * Runs the egg-breaking minigame against a small scene and script held in strings and checks its
 * rules by reading the game's members directly. The fixture hands the application its own touch
 * screen and sound player before it creates the game, and each test calls init() before it uses
 * the game. Some tests set members and call one handler; others send touches at projected screen
 * points and step update(). Tick, raised by run(), times the clips and touches, while the swing
 * test moves the game's own clock by hand.
 */
#include "game/minigame/EggBreak/EggBreak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/ViriroreDevice.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

using viz::core::vector3df;

namespace
{

// The six eggs under bowl_small match EggCntInSmallBowl in the script below; raising that count
// without adding a node makes init() fail for want of egg6. The shape of an egg is a child of the
// named node, so tests reach the name through getParent().
const char* const kEggScene = "node Egg\n"
                              "node egg_Point parent Egg at 10 0 0\nbox egg_Point 1 1 1\n"
                              "node egg_glow parent Egg\nbox egg_glow 2 2 2\n"
                              "node bowl_small parent Egg at -20 0 0\nbox bowl_small 10 4 10\n"
                              "node yelk parent Egg\nsphere yelk 2\n"
                              "node yelk_plan parent Egg\nplane yelk_plan 4 4\n"
                              "node egg_smash parent Egg\nbox egg_smash 3 1 3\n"
                              "node yelk_plan01 parent Egg\nplane yelk_plan01 4 4\n"
                              "node egg0 parent bowl_small at -4 2 0\nsphere egg0 1\n"
                              "node egg1 parent bowl_small at -2 2 0\nsphere egg1 1\n"
                              "node egg2 parent bowl_small at 0 2 0\nsphere egg2 1\n"
                              "node egg3 parent bowl_small at 2 2 0\nsphere egg3 1\n"
                              "node egg4 parent bowl_small at 4 2 0\nsphere egg4 1\n"
                              "node egg5 parent bowl_small at 0 2 3\nsphere egg5 1\n"
                              "clip select 0 100\nclip select_idle 100 200\n"
                              "clip level0_idle1 200 300\nclip level0_kick1 300 400\n"
                              "clip level2_kick 400 500\nclip level2_moveup 500 600\n"
                              "clip break 600 700\nclip smash_goutostart 700 800\n"
                              "key egg_glow 0 at 0 0 0\nkey egg_glow 800 at 0 1 0\n";

// EggNumber 4 out of six eggs leaves two for init() to hide. The Force values split swings into
// five bands, with limits at 0.2, 0.5, 0.8 and 1.2; the hit test uses a force inside each of them,
// 0.1, 0.3, 0.6, 0.9 and 1.3.
const char* const kEggScript =
    "Game = { TimeLimit = 60, EggCntInSmallBowl = 6, EggCraze = 'egg_crack.tga',\n"
    "  EggTraceR = 10, EggTraceCX = 0, EggTraceCZ = 0,\n"
    "  Yelk = { 'y1.tga', 'y2.tga', 'y3.tga', 'y4.tga' },\n"
    "  Force = { Small = 0.2, Medium = 0.5, Perfect = 0.8, Strong = 1.2 },\n"
    "  Resources = { Egg = { Name = 'Egg' }, YelkAnim = { Name = 'ya.tga' },\n"
    "    YelkAnim2 = { Name = 'ya2.tga' } },\n"
    "  Config = { EggNumber = 4 } }\n"
    "yelk_tca = { KeyCount = 2, Key1 = { tx = 0, ty = 0 }, Key2 = { tx = 0.5, ty = 0 } }\n"
    "egg_smash_tca = { KeyCount = 1, Key1 = { tx = 0, ty = 0 } }\n"
    "function Game:init() end\n";

// SetUp() and TearDown() can be called again inside a test, and the table tests do so to give each
// row a new game.
class EggBreakGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A failed ASSERT in the base only leaves the base's function, so it has to be asked for
        // here before the stage is built on top.
        if (HasFatalFailure())
            return;
        stage({{"Egg", kEggScene}}, kEggScript);
        Application* hub = Application::GetInstance();
        // The hub gets plain pointers to fixture members, which therefore have to outlive their
        // use by the game.
        hub->m_TouchScreen = &Touches;
        hub->m_SoundPlayer = &Sounds;
        Game = std::make_unique<EggBreak>();
    }
    void TearDown() override
    {
        // The game goes first, while the hub, the sound player and the stage it was created with
        // still exist.
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        // The finger test lowers the version to 2.2; this keeps that from reaching the next test.
        setSystemVersion("3.0");
        MinigameStage::TearDown();
    }

    //! A top-down camera over the swing circle.
    void lookDown()
    {
        viz::scene::ISceneManager* smgr = Device->getSceneManager();
        // The small offset along z keeps the view direction from being exactly vertical, where it
        // would be parallel to a y-up vector and leave the camera without a defined sideways axis.
        viz::scene::ICameraSceneNode* camera =
            smgr->addCameraSceneNode(nullptr, vector3df(0.f, 120.f, -0.5f));
        camera->setTarget(vector3df(0.f, 0.f, 0.f));
        camera->updateAbsolutePosition(false);
        smgr->setActiveCamera(camera);
        smgr->drawAll(); // the camera's view and frustum
    }

    //! The cursor down at the screen point of the swing circle at angle a.
    void fingerAt(float a, int phase)
    {
        viz::scene::ISceneManager* smgr = Device->getSceneManager();
        const vector3df c = Game->traceCentre;
        // Angle 0 lies on the +x side and grows towards +z, so 1.80 rad is a little past the +z
        // axis.
        const vector3df p = c + vector3df(std::cos(a), 0.f, std::sin(a)) * Game->traceRadius;
        const viz::core::position2d<viz::s32> s =
            smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, nullptr);
        // Phase 0 puts the finger down, 2 moves it and 1 lifts it. The id stays 1, so successive
        // calls are one and the same finger.
        STTouch touch{1, phase, s.X, s.Y, 0};
        Touches.consume(&touch, Tick);
    }

    //! The game's current egg picked and resting, ready for a swing.
    void readyEgg()
    {
        // Needs a successful init() first, since back() on an empty list is undefined. Taking from
        // the back is also the order in which play uses the eggs.
        Game->currentEggNode = Game->eggNodes.back();
        Game->eggNodes.pop_back();
        Game->eggState = EggBreak::EggReady;
        Game->touching = true;
    }

    //! The egg scene's clips and node animators run on by ms.
    void run(long ms)
    {
        // Both calls below take an absolute time, not a step, so Tick has to keep growing.
        Tick += ms;
        advance(Game->eggObject, static_cast<viz::u32>(Tick));
        Game->eggObject->getRootNode()->OnAnimate(static_cast<viz::u32>(Tick));
    }

    // Great, good and bad counts in that order: "0/1/1" is one good and one bad.
    std::string score() const
    {
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    // Touches and Sounds are declared before Game, so they are destroyed after it.
    TouchScreenBase Touches;
    test::RecordingSoundPlayer Sounds;
    std::unique_ptr<EggBreak> Game;
    long Tick = 0;
};

} // namespace

TEST_F(EggBreakGame, TheLastEggNodesTakePartAndAreUsedFromTheHighest)
{
    ASSERT_EQ(Game->init(), 0);
    ASSERT_EQ(Game->eggNodes.size(), 4u);
    const char* order[] = {"egg5", "egg4", "egg3", "egg2"};
    // The list is read from its end: i = 0 looks at index 3 and expects egg5, i = 3 looks at index
    // 0 and expects egg2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Game->eggNodes[static_cast<size_t>(3 - i)]->getParent()->getName(),
                  std::string(order[i]));
    viz::scene::ISceneNode* root = Game->eggObject->getRootNode();
    // The visible flag is checked on the egg's shape, the first child, and not on the named node
    // itself.
    for (const char* hidden : {"egg0", "egg1"})
        EXPECT_FALSE(root->getSceneNodeFromName(hidden)->getChildren()[0]->isVisible()) << hidden;
    EXPECT_EQ(Game->eggsLeft, 4);
    EXPECT_EQ(Game->traceRadius, 10.f);
    EXPECT_EQ(Game->yolkTextures.size(), 4u);
    EXPECT_FALSE(Game->yolkNode->isVisible());
    EXPECT_EQ(Game->eggPointNode->getScale(), vector3df(0.f, 0.f, 0.f));
}

TEST_F(EggBreakGame, InitRefusesWhatItCannotPlay)
{
    // A count of 3 is below the 4 eggs to break. A count of 7 passes the range check and fails
    // later at the missing node, while 65 is already turned down as a number. The last two rows
    // are texture paths that climb out of the data folder or start at the root.
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Config.EggNumber = 0", "EggNumber 0"},
        {"Game.EggTraceR = 0", "EggTraceR 0"},
        {"Game.EggCntInSmallBowl = 3", "EggCntInSmallBowl 3"},
        {"Game.EggCntInSmallBowl = 65", "EggCntInSmallBowl 65"},
        {"Game.EggCntInSmallBowl = 7", "no egg6"},
        {"Game.Yelk = nil", "no Game.Yelk"},
        {"Game.EggCraze = nil", "EggCraze"},
        {"Game.Force.Strong = nil", "Strong"},
        {"Game.Resources.Egg.Name = 'Pan'", "Egg.Name names no loaded"},
        {"Game.Resources.YelkAnim = nil", "YelkAnim"},
        {"Game.EggCraze = '../up.tga'", "refused"},
        {"Game.Yelk[2] = '/abs.tga'", "refused"},
    };
    for (const auto& c : cases) {
        // The framework has already run SetUp() once and will run TearDown() once more, so tearing
        // down first keeps the pairs balanced.
        TearDown();
        SetUp();
        // The change works because init() reads the script; creating the game in SetUp() has not
        // fixed these values yet.
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(EggBreakGame, AHitCracksOpensOrSmashesByItsForce)
{
    // Crack levels add up over the hits: 0.3 adds 1, 0.6 adds 2, 0.9 adds 3 and 1.3 adds 5. So 0.6
    // then 0.3 gives 3 and opens the egg, and 0.6 then 1.3 gives 7 and smashes it. Opening on the
    // first contact is great and worth 5 points, opening after an earlier one is good and worth 2,
    // and a smash scores as bad but still brings 1.
    const struct
    {
        std::vector<float> Forces;
        int Level;
        int State;
        int Points;
        const char* Score;
        int Sound;
    } cases[] = {
        {{0.9f}, 3, EggBreak::EggBreaked, 5, "1/0/0", 22},
        {{0.6f}, 2, EggBreak::EggReady, 0, "0/0/1", 24},
        {{0.6f, 0.3f}, 3, EggBreak::EggBreaked, 2, "0/1/1", 22},
        {{0.1f}, 0, EggBreak::EggReady, 0, "0/0/1", 24},
        {{1.3f}, 5, EggBreak::EggSmashed, 1, "0/0/1", 23},
        {{0.6f, 1.3f}, 7, EggBreak::EggSmashed, 1, "0/0/2", 23},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        readyEgg();
        for (float force : c.Forces) {
            Game->swingForce = force;
            // A hit that does not finish the egg leaves it in EggReady, so the state is set again
            // before each contact.
            Game->eggState = EggBreak::EggPutDown;
            Game->onEggPutDown();
        }
        const std::string what = ::testing::PrintToString(c.Forces);
        EXPECT_EQ(Game->crackLevel, c.Level) << what;
        EXPECT_EQ(Game->eggState, c.State) << what;
        EXPECT_EQ(Game->points, c.Points) << what;
        EXPECT_EQ(score(), c.Score) << what;
        // Contacts too weak to crack the shell count as hits too.
        EXPECT_EQ(Game->hitCount, static_cast<int>(c.Forces.size())) << what;
        ASSERT_FALSE(Sounds.Played.empty());
        EXPECT_EQ(Sounds.Played.back(), c.Sound) << what;
        EXPECT_EQ(Sounds.Repeats.back(), -1);
        EXPECT_EQ(Game->smashes, c.State == EggBreak::EggSmashed ? 1 : 0) << what;
    }
}

TEST_F(EggBreakGame, RankAndProgressFollowPointsAndFinishedEggs)
{
    ASSERT_EQ(Game->init(), 0);
    // Four perfect eggs reach only rank 2 and five reach 3, while one smash or an unfinished egg
    // brings the rank to 0. With four eggs 10 points are the least shown for rank 1. Progress is
    // cut to a whole number: 1 of 3 eggs is 33.
    const struct
    {
        int Eggs, Broken, Points, Smashes;
        int Rank, Progress;
    } cases[] = {
        {4, 4, 20, 0, 2, 100}, {5, 5, 25, 0, 3, 100}, {5, 5, 25, 1, 0, 100}, {4, 3, 15, 0, 0, 75},
        {4, 4, 10, 0, 1, 100}, {4, 4, 9, 0, 0, 100},  {3, 1, 5, 0, 0, 33},
    };
    for (const auto& c : cases) {
        Game->eggNumber = c.Eggs;
        Game->brokenEggs = c.Broken;
        Game->points = c.Points;
        Game->smashes = c.Smashes;
        EXPECT_EQ(Game->evaluateRank(), c.Rank) << c.Eggs << " " << c.Points;
        EXPECT_EQ(Game->evaluateProgress(), c.Progress) << c.Eggs << " " << c.Broken;
    }
}

TEST_F(EggBreakGame, ThePowerBarEasesTowardsItsTarget)
{
    ASSERT_EQ(Game->init(), 0);
    Game->barTarget = 1.f;
    // Each 20 ms step closes a quarter of the remaining gap: 0.25, 0.4375, 0.578, 0.684, cut to
    // whole percents.
    const int expected[] = {25, 43, 57, 68};
    for (int percent : expected) {
        Game->updatePowerBar(20);
        EXPECT_EQ(static_cast<int>(Game->barShown * 100.f), percent);
    }
    // The gap to the target is 0.0005 here, too small to be followed.
    Game->barShown = 0.9995f;
    Game->updatePowerBar(20);
    EXPECT_EQ(Game->barShown, 0.9995f) << "within the dead band nothing moves";
}

TEST_F(EggBreakGame, FingersAreTrackedOutsideTheMenuCorner)
{
    ASSERT_EQ(Game->init(), 0);
    const TouchScreenBase::TouchMap none;
    // Phases are 0 for down, 1 for up and 2 for a move.
    auto touch = [&](int id, int phase, int x, int y) {
        STTouch t{id, phase, x, y, 0};
        Game->onTouchEvent(t, none);
    };
    touch(1, 0, 400, 20);
    EXPECT_FALSE(Game->touching);
    EXPECT_TRUE(Game->touches.empty());
    // The same point, x = 400, was ignored under 3.0 and is accepted now because it lies below
    // 420.
    setSystemVersion("2.2");
    touch(1, 0, 400, 20);
    EXPECT_TRUE(Game->touching) << "an older system keeps only x above 420";
    touch(2, 0, 100, 100);
    touch(3, 0, 200, 100);
    ASSERT_EQ(Game->touches.size(), 2u) << "a third finger is not tracked";
    // A move changes only the current point; the start point has to stay, as the opening gesture
    // is measured from it.
    touch(2, 2, 90, 110);
    EXPECT_EQ(Game->touches[1].curX, 90);
    EXPECT_EQ(Game->touches[1].startX, 100);
    touch(3, 1, 200, 100);
    EXPECT_FALSE(Game->touching) << "lifting an untracked finger clears it too";
    EXPECT_EQ(Game->touches.size(), 2u);
    touch(1, 1, 400, 20);
    // Removing finger 1 moves finger 2 down to index 0, so an index does not identify a finger;
    // the id does.
    ASSERT_EQ(Game->touches.size(), 1u);
    EXPECT_EQ(Game->touches[0].id, 2);
}

TEST_F(EggBreakGame, TwoFingersPulledApartOpenTheEgg)
{
    ASSERT_EQ(Game->init(), 0);
    // The rows fit one rule: a single finger that has travelled 10 is enough, in whatever
    // direction. Two moves of 9 fail although they add up to 18, (5, 5) is only about 7.1 long,
    // and two fingers going 20 the same way still count.
    const struct
    {
        int D0x, D0y, D1x, D1y;
        bool Open;
    } cases[] = {
        {-12, 0, 12, 0, true}, {-9, 0, 9, 0, false}, {12, 0, -12, 0, true}, {5, 5, -5, 0, false},
        {0, 0, -10, 0, true},  {0, 0, 0, 0, false},  {-3, 0, 10, 0, true},  {20, 0, 20, 0, true},
    };
    for (const auto& c : cases) {
        Game->touches.assign(2, EggBreak::touchData());
        Game->touches[0].curX = 100 + c.D0x;
        Game->touches[0].curY = 100 + c.D0y;
        Game->touches[0].startX = Game->touches[0].startY = 100;
        Game->touches[1].curX = 200 + c.D1x;
        Game->touches[1].curY = 100 + c.D1y;
        Game->touches[1].startX = 200;
        Game->touches[1].startY = 100;
        EXPECT_EQ(Game->isOpeningGesture(), c.Open) << c.D0x << "," << c.D0y << " " << c.D1x;
    }
    // The finger left over from the last row has moved 20, so the refusal comes from the finger
    // count alone.
    Game->touches.resize(1);
    EXPECT_FALSE(Game->isOpeningGesture()) << "one finger";
}

TEST_F(EggBreakGame, TheBackswingSetsTheForceAndAWeakSwingReportsOnce)
{
    ASSERT_EQ(Game->init(), 0);
    lookDown();
    readyEgg();
    // Held at 1.80 rad: a full backswing.
    fingerAt(1.80f, 0);
    // The test sets the clock itself; the time between two samples, and with it the swing speed,
    // is whatever is added here.
    Game->clock = 100.f;
    Game->onEggDragging();
    // Force is the angle left to the rim at 2.41 rad divided by 0.61: (2.41 - 1.80) / 0.61 = 1.
    // The tolerance covers the rounding of the finger to whole pixels.
    EXPECT_NEAR(Game->barTarget, 1.f, 0.05f);
    EXPECT_NEAR(Game->swingForce, 1.f, 0.05f);
    EXPECT_TRUE(Game->dragging);
    // A sample in the same millisecond is slow, whatever the turn.
    fingerAt(2.35f, 2);
    Game->onEggDragging();
    EXPECT_NEAR(Game->swingForce, (2.41f - 2.35f) / 0.61f, 0.05f);
    // Swung fast past the rim with a weak force: no hit, one report.
    for (int i = 0; i < 2; ++i) {
        // The force is still about 0.1 from the sample at 2.35, below the Small limit of 0.2,
        // although the finger now crosses the rim quickly.
        Game->clock += 20.f;
        fingerAt(2.6f + 0.1f * static_cast<float>(i), 2);
        Game->onEggDragging();
    }
    EXPECT_EQ(Game->eggState, EggBreak::EggReady);
    // Both passes count as contacts, yet the score and the sound below show a single report.
    EXPECT_EQ(Game->hitCount, 2);
    EXPECT_EQ(score(), "0/0/1");
    EXPECT_EQ(Sounds.Played, std::vector<int>{24});
    EXPECT_EQ(Game->barTarget, 0.f);

    // A fresh backswing from 1.80 and a fast swing to the rim hits.
    Game->clock += 20.f;
    fingerAt(1.80f, 2);
    Game->onEggDragging();
    Game->clock += 20.f;
    // From 1.80 to 2.5 is 0.7 rad in 20 ms, and the force of about 1 kept from the backswing falls
    // between Perfect and Strong.
    fingerAt(2.5f, 2);
    Game->onEggDragging();
    EXPECT_EQ(Game->eggState, EggBreak::EggPutDown);
    EXPECT_FALSE(Game->dragging);
    EXPECT_FALSE(Game->currentEggNode->isVisible());
    Game->onEggPutDown();
    EXPECT_EQ(Game->crackLevel, 3);
    EXPECT_EQ(score(), "0/1/1") << "opened after an earlier contact";

    // Releasing the finger ends the swing.
    fingerAt(2.5f, 1);
    Game->eggState = EggBreak::EggReady;
    // With the finger lifted, the bar target comes from this last sample, (2.41 - 1.8) / 0.61 = 1,
    // and not from the point at 2.5 where it was released.
    Game->lastSampleAngle = 1.8f;
    Game->onEggDragging();
    EXPECT_FALSE(Game->dragging);
    EXPECT_NEAR(Game->barTarget, 1.f, 1e-4f);
}

TEST_F(EggBreakGame, EggsRunFromPickToYolkAndEndTheGame)
{
    // Must come before init(), which takes the number of eggs from the script. One egg is then
    // opened and the other smashed.
    script("Game.Config.EggNumber = 2");
    ASSERT_EQ(Game->init(), 0);
    lookDown();
    // The glow comes up and the game waits for the pick.
    for (int i = 0; i < 3; ++i)
        Game->update(20);
    ASSERT_EQ(Game->eggState, EggBreak::EggInit);
    EXPECT_TRUE(Game->glowObject->getRootNode()->isVisible());

    for (int egg = 0; egg < 2; ++egg) {
        viz::scene::ISceneManager* smgr = Device->getSceneManager();
        // The tap is aimed at the middle of the bowl as the camera sees it, so lookDown() has to
        // have run.
        const viz::core::position2d<viz::s32> bowl =
            smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                Game->smallBowlNode->getTransformedBoundingBox().getCenter(), nullptr);
        // A fresh screen each pick, so the second tap is no double tap.
        TouchScreenBase screen;
        Application::GetInstance()->m_TouchScreen = &screen;
        STTouch tap{7, 0, bowl.X, bowl.Y, Tick};
        screen.consume(&tap, Tick);
        tap.phase = 1;
        screen.consume(&tap, Tick + 10);
        Game->update(20);
        ASSERT_EQ(Game->eggState, EggBreak::EggInit) << egg;
        ASSERT_EQ(Game->step, 1) << "picked";
        // One egg is left after the first pick and none after the second.
        EXPECT_EQ(Game->eggsLeft, 1 - egg);
        EXPECT_EQ(Game->currentEggNode->getParent()->getName(),
                  std::string(egg == 0 ? "egg5" : "egg4"));
        // The local screen dies at the end of this pass, so the hub has to be pointed back at the
        // fixture's one before that.
        Application::GetInstance()->m_TouchScreen = &Touches;
        // The loops here are bounded, so a state that never comes fails at the next check and does
        // not hang the run.
        for (int i = 0; i < 20 && Game->eggState == EggBreak::EggInit; ++i) {
            run(20);
            Game->update(20);
        }
        ASSERT_EQ(Game->eggState, EggBreak::EggReady);
        // The swing itself is skipped: a force of 0.9 opens the first egg and 1.3 smashes the
        // second.
        if (egg == 0) {
            Game->swingForce = 0.9f;
            Game->eggState = EggBreak::EggPutDown;
        } else {
            Game->swingForce = 1.3f;
            Game->eggState = EggBreak::EggPutDown;
        }
        Game->update(20);
        if (egg == 0) {
            ASSERT_EQ(Game->eggState, EggBreak::EggBreaked);
            for (int i = 0; i < 20 && Game->eggState == EggBreak::EggBreaked; ++i) {
                run(50);
                Game->update(20);
            }
            ASSERT_EQ(Game->eggState, EggBreak::EggAboveTheBowl);
            // The opened egg waits above the bowl until two fingers have moved far enough; 12 each
            // is beyond the 10 that the gesture needs.
            Game->touches.assign(2, EggBreak::touchData());
            Game->touches[0].curX = -12;
            Game->touches[1].curX = 12;
            Game->update(20);
            EXPECT_EQ(Game->step, 1);
            EXPECT_EQ(Game->brokenEggs, 1);
            // Takes the two fingers away again before the next egg is picked.
            Game->touches.clear();
        }
        // Ends either at the wait for the next egg or at the end of the game, within 60 steps of
        // 50 ms.
        for (int i = 0;
             i < 60 && Game->eggState != EggBreak::EggInit && Game->eggState != EggBreak::EggOver;
             ++i) {
            run(50);
            Game->update(20);
        }
    }
    EXPECT_EQ(Game->eggState, EggBreak::EggOver);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->yolksInBowl, 1) << "a smashed egg adds no yolk";
    EXPECT_TRUE(Game->yolkNode->isVisible());
    EXPECT_EQ(Game->brokenEggs, 2);
    EXPECT_EQ(Game->evaluateRank(), 0) << "a smash ruins the rank";
    EXPECT_EQ(Game->evaluateProgress(), 100);
    // update() returns true once the game is over.
    EXPECT_TRUE(Game->update(20));
}

TEST_F(EggBreakGame, TimeOverEndsFromAnyState)
{
    ASSERT_EQ(Game->init(), 0);
    readyEgg();
    // Called with an egg in hand, which has to be hidden as well. End state 2 marks time-up, where
    // a game played to its end has 0.
    Game->timeOver();
    EXPECT_EQ(Game->eggState, EggBreak::EggOver);
    EXPECT_FALSE(Game->currentEggNode->isVisible());
    EXPECT_EQ(Game->m_EndState, 2) << "the end state stays time-up";
    EXPECT_TRUE(Game->update(20));
    EXPECT_EQ(Game->evaluateRank(), 0);
}
