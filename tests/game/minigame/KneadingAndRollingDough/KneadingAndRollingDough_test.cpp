/*
 * Takes the dough game through set-up, rolling and cutting and checks the numbers behind each. The
 * fixture builds small models from text and a Lua settings table; init() must run before a test
 * touches the scene, while the direction and sector maths is static and needs none. Touches go
 * either straight to onTouchEvent or, as a tap, through the touch screen and into the next update.
 * Strokes turn into morph weights, and those weights together with the cuts decide progress and
 * rank.
 */
#include "game/minigame/KneadingAndRollingDough/KneadingAndRollingDough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/os.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MinigameStage.h"

namespace
{

//! The dough's scene: a disc morphing towards eight stretched discs.
std::string dough()
{
    // The morph names the disc itself as its base, so the morpher holds nine targets: the base at
    // index 0, which starts with weight 1, and the stretched discs at 1 to 8, one for each stroke
    // direction.
    std::string text = "node Dough\nnode objpolySurface1-mesh-morpher parent Dough\n"
                       "cylinder objpolySurface1-mesh-morpher 5 1 segments 8\n"
                       "morph objpolySurface1-mesh-morpher objpolySurface1-mesh-morpher\n";
    for (int i = 0; i < 8; ++i)
        text += "target objpolySurface1-mesh-morpher size " + std::to_string(6 + i) + " 1\n";
    return text;
}

// The knife carries Dummy01 to Dummy18, as many nodes as there are 20° sectors to cut. The
// two-digit format matters for the first nine names.
std::string knife()
{
    std::string text = "node Knife\nbox Knife 1 1 8\n";
    for (int i = 1; i <= 18; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Dummy%02d", i);
        text += std::string("node ") + name + " parent Knife at " + std::to_string(i) + " 0 0\n";
    }
    return text;
}

// Each DestWeight is 0.5, so the eight sum to 4; the progress test counts against that sum, and
// init refuses a sum of 0. Tests spoil single entries of this table by running more Lua after it
// is loaded.
const char* const Settings =
    "Game = { KneadingBoard = 'Board', Aperture = 'Aperture', DoughAnimation = 'Dough',\n"
    "  DoughAnimation2 = 'Flat', Stick = 'Pin', Arrow = 'Arrow', Knife = 'Knife',\n"
    "  KnifeParticles = 'Sparks', FingerParticles = 'Finger', TimeLimit = 30, MaxWeight = 1,\n"
    "  AddWeightEachRollingMax = 0.3, AddWeightEachRollingMin = 0.1, Attenuation = 0.1,\n"
    "  AddWeightSpeed1 = 0.05, AddWeightSpeed2 = 0.02, AddWeightSpeed3 = 0.01,\n"
    "  JudgeTime = 1000, JudgeGreat = 0.5, JudgeGood = 0.1, JudgeBad = 0.01,\n"
    "  RollingDistMin = 10, RollingDistMax = 60, RollingSpeedMin = 0.5, RollingSpeedMax = 2 }\n"
    "for i = 1, 8 do Game['DestWeight' .. i] = 0.5 end\n"
    "function Game:init() end\n";

class KneadingGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for here before the stage is built.
        if (HasFatalFailure())
            return;
        stage({{"Board", "node Board\nbox Board 40 1 40\n"},
               {"Aperture", "node Aperture\nplane Aperture 12 12\n"},
               {"Dough", dough()},
               {"Flat", "node Flat\ncylinder Flat 8 0.5\n"},
               {"Pin", "node Pin\ncylinder Pin 1 20\nnode stick_glow parent Pin\n"
                       "cylinder stick_glow 1.2 20\n"},
               {"Arrow", "node Arrow\ncone Arrow 1 3\n"},
               {"Knife", knife()},
               {"Sparks", "colour spark 255 220 120\nnode Sparks\nemitter Sparks colour spark\n"},
               {"Finger", "node Finger\nnode VizPCloud68 parent Finger\nemitter VizPCloud68\n"}},
              Settings);
        Game = std::make_unique<KneadingAndRollingDough>();
        Touches = std::make_unique<TouchScreenBase>();
        Application::GetInstance()->m_TouchScreen = Touches.get();
    }
    void TearDown() override
    {
        // The game goes before the stage it was built on, and the touch screen goes last because
        // Application was handed a raw pointer to it.
        Game.reset();
        MinigameStage::TearDown();
        Touches.reset();
    }
    // Hands one event straight to the game, past the dispatcher. The tests use phase 0 for down, 2
    // for a move and 1 for up.
    void touch(long id, int phase, int x, int y)
    {
        TouchScreenBase::TouchInfo t;
        t.touchId = static_cast<int32_t>(id);
        t.phase = phase;
        t.x = x;
        t.y = y;
        Game->onTouchEvent(t, Touches->touches());
    }
    //! A tap through the dispatcher, then one frame of the game.
    void tap(int x, int y)
    {
        STTouch t;
        t.touchId = 3;
        t.x = x;
        t.y = y;
        t.phase = 0;
        Touches->consume(&t, 1000);
        t.phase = 1;
        Touches->consume(&t, 1000);
        // Both phases are consumed before this frame, so the game finds a completed tap;
        // postUpdate has to wait until the game has read it.
        Game->update(16);
        Touches->postUpdate();
    }

    std::unique_ptr<TouchScreenBase> Touches;
    std::unique_ptr<KneadingAndRollingDough> Game;
};

} // namespace

TEST_F(KneadingGame, InitSetsTheSceneUpAndRefusesWhatItCannotPlay)
{
    ASSERT_EQ(Game->init(), 0);
    ASSERT_NE(Game->doughMorpher, nullptr);
    EXPECT_EQ(Game->doughMorpher->Targets.size(), 9u);
    EXPECT_EQ(Game->weight(0), 1.f);
    EXPECT_EQ(Game->doughObject->getRootNode()->getParent(), Game->boardObject->getRootNode());
    for (const GameObjectHandle& particles : Game->knifeParticles) {
        ASSERT_TRUE(Loki::GetImpl(particles));
        EXPECT_FLOAT_EQ(particles->getRootNode()->getRotation().X, 0.537029f);
        EXPECT_FALSE(particles->getRootNode()->isVisible());
    }
    EXPECT_EQ(Game->doughState, KneadingAndRollingDough::KneadStart);

    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Stick = 'Bat'", "no object for Game.Stick"},
        {"Game.JudgeTime = nil", "no Game.JudgeTime"},
        {"for i = 1, 8 do Game['DestWeight' .. i] = 0 end", "destination weights sum"},
        {"Game.RollingDistMax = 0", "Game.RollingDistMax is 0"},
        {"Game.TimeLimit = 0", "Game.TimeLimit is not above 0"},
        {"Game.FingerParticles = 'Sparks'", "no VizPCloud68-emitter"},
    };
    for (const auto& c : cases) {
        // The fixture is rebuilt by hand because gtest sets it up once per test, not per case. The
        // change must run after SetUp has loaded the settings and before init() reads them.
        TearDown();
        SetUp();
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(KneadingGame, ATapInThePinsColumnStartsTheRolling)
{
    // The cases stand on both sides of each edge: 370 and 425 still belong to the column, 369 and
    // 426 do not.
    const struct
    {
        int X;
        bool Starts;
    } cases[] = {{369, false}, {370, true}, {425, true}, {426, false}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        // init() leaves the dough in KneadStart; this frame moves it on to KneadReady, from where
        // the tap can start the rolling.
        Game->update(16);
        EXPECT_EQ(Game->doughState, KneadingAndRollingDough::KneadReady);
        tap(c.X, 300);
        EXPECT_EQ(Game->doughState == KneadingAndRollingDough::KneadRolling, c.Starts) << c.X;
    }
}

TEST_F(KneadingGame, StrokesPickTheirDirectionAndSectorsTheirTwentyDegrees)
{
    // Directions count from 1 to 8 in steps of 45°, starting at +x and turning towards +y, so
    // 50,50 falls between 1 and 3. A stroke without length gives 1.
    const struct
    {
        float X, Y;
        int Direction;
    } strokes[] = {{50, 0, 1}, {0, 50, 3}, {-50, 0, 5}, {0, -50, 7}, {50, 50, 2}, {0, 0, 1}};
    for (const auto& s : strokes)
        EXPECT_EQ(KneadingAndRollingDough::directionOf(s.X, s.Y), s.Direction) << s.X << "," << s.Y;
    // Angles run clockwise from straight up around 240,160 and are rounded to the nearest 20°, not
    // cut off: 90 / 20 = 4.5 gives 5 and 270 / 20 = 13.5 gives 14. The point 239,0 lies at about
    // 359.6°, which rounds to 18 and wraps to 0. The centre has no angle and gives 0.
    const struct
    {
        int X, Y;
        int Sector;
    } touches[] = {{240, 100, 0},  {300, 160, 5}, {240, 220, 9},
                   {180, 160, 14}, {239, 0, 0},   {240, 160, 0}};
    for (const auto& t : touches)
        EXPECT_EQ(KneadingAndRollingDough::sectorOf(t.X, t.Y), t.Sector) << t.X << "," << t.Y;
}

TEST_F(KneadingGame, AStrokesSpeedAndSizeFollowTheSettings)
{
    ASSERT_EQ(Game->init(), 0);
    Game->setState(KneadingAndRollingDough::KneadRolling);
    // With speeds from 0.5 to 2 and RollingDistMax 60, the slow case comes to 0.5 + 1.5 × 5 / 60 =
    // 0.625. Moves of 100 lie beyond the largest distance and are held at 2.
    const struct
    {
        std::vector<int> Moves;
        float Speed;
    } cases[] = {{{5, 5, 5}, 0.625f}, {{100, 100}, 2.f}};
    for (const auto& c : cases) {
        // Takes away the direction the previous case left; -1 is also what a stroke leaves behind
        // once it has reached its cap.
        Game->strokeDirection = -1;
        touch(1, 0, 100, 100);
        int x = 100;
        for (int d : c.Moves)
            touch(1, 2, x += d, 100);
        EXPECT_FLOAT_EQ(Game->speedFactor, c.Speed);
        EXPECT_EQ(Game->trackedTouchId, -1) << "the touch made its stroke";
        EXPECT_EQ(Game->strokeDirection, 1);
    }

    // Three strokes in one direction add 0.3, 0.2 and 0.1, then 0.1.
    Game->addAmounts.fill(0.3f);
    // Attenuation takes 0.1 off the amount with each repeat, until AddWeightEachRollingMin holds
    // it at 0.1.
    std::string caps;
    for (int i = 0; i < 4; ++i) {
        const float before = Game->weight(1);
        Game->rollingDough(viz::core::vector3df(50.f, 0.f, 0.f));
        // The cap less the weight at the start is what this stroke may add. Rounded to tenths, the
        // four amounts compare as one string.
        caps +=
            " " + std::to_string(static_cast<int>(std::lround((Game->strokeCap - before) * 10)));
    }
    EXPECT_EQ(caps, " 3 2 1 1");
}

TEST_F(KneadingGame, AStrokeGrowsItsDirectionAndItsNeighboursMoreSlowly)
{
    ASSERT_EQ(Game->init(), 0);
    Game->setState(KneadingAndRollingDough::KneadRolling);
    // A factor of 1 leaves the AddWeightSpeed settings unscaled, so one step adds 0.05, 0.02 and
    // 0.01 by distance from the stroke. The directions form a ring: next to 1 lie 2 and 8, then 3
    // and 7.
    Game->speedFactor = 1.f;
    Game->rollingDough(viz::core::vector3df(50.f, 0.f, 0.f));
    Game->rollingStep(16);
    EXPECT_FLOAT_EQ(Game->weight(1), 0.05f);
    EXPECT_FLOAT_EQ(Game->weight(2), 0.02f);
    EXPECT_FLOAT_EQ(Game->weight(8), 0.02f);
    EXPECT_FLOAT_EQ(Game->weight(3), 0.01f);
    EXPECT_FLOAT_EQ(Game->weight(7), 0.01f);
    EXPECT_EQ(Game->weight(5), 0.f);
    // Eleven steps of 0.05 would make 0.55, but the first stroke may add 0.3 at most. Reaching
    // that cap also ends the stroke, which sets the direction back to -1.
    for (int i = 0; i < 10; ++i)
        Game->rollingStep(16);
    EXPECT_FLOAT_EQ(Game->weight(1), 0.3f) << "held at its cap";
    EXPECT_EQ(Game->strokeDirection, -1);
}

TEST_F(KneadingGame, ProgressCountsWeightsUpToTheirDestinations)
{
    ASSERT_EQ(Game->init(), 0);
    // Four weights at 0.25 and four at 1 give 4 × 0.25 + 4 × 0.5 = 3 of 4, so 75. What a weight
    // has beyond its destination does not make up for another that falls short.
    for (int i = 1; i <= 8; ++i)
        Game->weight(i) = i % 2 ? 0.25f : 1.f;
    EXPECT_EQ(Game->evaluateProgress(), 75);
    EXPECT_EQ(Game->evaluateRank(), 1) << "above 49";
    for (int i = 1; i <= 8; ++i)
        Game->weight(i) = 0.5f;
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_EQ(Game->evaluateRank(), 2) << "every weight but not every cut";
    Game->cutDone.fill(true);
    EXPECT_EQ(Game->evaluateRank(), 3);
}

TEST_F(KneadingGame, AllCutsEndTheGameWithAThreeSecondFade)
{
    ASSERT_EQ(Game->init(), 0);
    Game->setState(KneadingAndRollingDough::KneadCutting);
    // Touches the middle of each sector on a circle of 100 pixels, using the same angles as
    // sectorOf: sector 0 is hit at 240,60.
    for (int sector = 0; sector < 18; ++sector) {
        const double angle = sector * 20.0 * 3.14159265358979 / 180.0;
        touch(1, 0, 240 + static_cast<int>(std::lround(100 * std::sin(angle))),
              160 - static_cast<int>(std::lround(100 * std::cos(angle))));
        touch(1, 1, 0, 0);
    }
    EXPECT_FALSE(Game->update(16));
    EXPECT_EQ(Game->doughState, KneadingAndRollingDough::KneadClosing);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_TRUE(Game->finalDoughObject->getRootNode()->isVisible());
    EXPECT_EQ(Game->doughMaterial->MaterialType, 32);
    // The steps add up to 500, 1500, 3000 and 3001 ms, not counting the 16 ms frame that began the
    // closing. Param1 has run out by 1500, yet the game is over only once 3000 ms have been
    // passed.
    const struct
    {
        long Dt;
        float Param;
        bool Over;
    } steps[] = {{500, 0.5f, false}, {1000, 0.f, false}, {1500, 0.f, false}, {1, 0.f, true}};
    for (const auto& s : steps) {
        EXPECT_EQ(Game->update(s.Dt), s.Over) << s.Dt;
        EXPECT_FLOAT_EQ(Game->doughMaterial->Param1, s.Param) << s.Dt;
    }
}
