/*
 * Checks the butter game's formulas and then the game as a whole. Tilt, force and melting are
 * static functions, fed with tables of values and no scene. The other tests need init() first,
 * which builds the pan; startGame() and update() then slide a physics body under a simulated
 * accelerometer, with preDraw() after each update in the sliding tests. The butter marks cells of
 * a grid, and from the marked share of the pan come cover, stars and progress.
 */
#include "game/minigame/MeltingButter/MeltingButter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/physics/b2Body.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/PanSamples.h"

namespace
{

using viz::core::quaternion;
using viz::core::vector3df;

class MeltingButterGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        stage(test::meltingButterObjects(), test::meltingButterSettings());
        Game = std::make_unique<MeltingButter>();
        // Both vectors are static and outlive a game, so a tilt left by one test would reach the
        // next if they were not set back to level here.
        MeltingButter::LastAcc = vector3df(0.f, 0.f, -1.f);
        MeltingButter::LastReading = vector3df(0.f, 0.f, -1.f);
    }
    void TearDown() override
    {
        // The game is destroyed while the stage it was built on still stands.
        Game.reset();
        MinigameStage::TearDown();
    }

    std::unique_ptr<MeltingButter> Game;
};

} // namespace

TEST_F(MeltingButterGame, InitBuildsThePanAndRefusesWhatItCannotPlay)
{
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->m_subState, MeltingButter::EMBS_HIDDEN);
    EXPECT_EQ(Game->m_bubbles.size(), 15u);
    EXPECT_EQ(Game->m_tracePoints.size(), 1u);
    EXPECT_EQ(Game->m_thawMorph->Targets[0].Weight, 1.f);
    EXPECT_EQ(Game->m_butter->getRootNode()->getParent(), Game->m_panTrace->getRootNode());
    EXPECT_FALSE(Game->m_butter->getRootNode()->isVisible());
    // The trace view reaches 10 × 128 / 120 = 10.667 to each side, because the pan's radius of 10
    // takes up 120 of the 128 pixels in half a texture. The matrix entry is the reciprocal of that
    // half width.
    EXPECT_FLOAT_EQ(Game->m_traceProjection[0], 1.f / (10.f * 128.f / 120.f));
    EXPECT_FLOAT_EQ(Game->m_traceView[14], 1000.f);

    // 127 lies just below a texture size that a later test plays with, and 1/0 is infinity in Lua,
    // which a mere test for above zero would let through.
    expectRefusals(
        {
            {"Game.TraceTextureSize = 127", "Game.TraceTextureSize is out of range"},
            {"Game.PanRadius = 0", "Game.PanRadius is out of range"},
            {"Game.PanTraceRadius = 0", "Game.PanTraceRadius is out of range"},
            {"Game.ButterSize = -1", "Game.ButterSize is out of range"},
            {"Game.TimeLimite = 0", "Game.TimeLimite is out of range"},
            {"Game.TimeLimite = 1/0", "Game.TimeLimite is out of range"},
            {"Game.ButterFriction = nil", "Game.ButterFriction is no number"},
            {"Game.Thaw = 'Foam'", "no thaw08-mesh-morpher"},
            {"Game.Gas = nil", "Game.Gas is no text"},
        },
        [this] { return Game->init(); });
}

TEST(MeltingButterTilt, ADeadZoneOfTenDegreesAndTurnsOf75DegreesASecond)
{
    const struct
    {
        float Degrees;
        bool Level;
    } tilts[] = {{0.f, true}, {9.9f, true}, {10.1f, false}, {45.f, false}};
    for (const auto& t : tilts) {
        const float a = t.Degrees * 3.14159265f / 180.f;
        // The reading is a unit vector leaning by the angle in the xz plane, where -z is level.
        // Inside the dead zone the target has no x part, and in either case it has the length
        // asked for.
        const vector3df target =
            MeltingButter::tiltTarget(vector3df(std::sin(a), 0.f, -std::cos(a)), 120.f);
        EXPECT_NEAR(target.getLength(), 120.f, 1e-3f);
        EXPECT_EQ(std::fabs(target.X) < 1e-4f, t.Level) << t.Degrees;
    }
    // No reading at all is level.
    EXPECT_NEAR(MeltingButter::tiltTarget(vector3df(0.f, 0.f, 0.f), 120.f).Z, -120.f, 1e-3f);

    // A 90° turn in one 100 ms frame goes 7.5° and keeps the length.
    const vector3df from(0.f, 0.f, -2.f);
    // The last argument is the largest turn in radians: 75° a second for 0.1 s is 7.5°, or
    // 0.1308997.
    const vector3df turned = MeltingButter::turnToward(from, vector3df(1.f, 0.f, 0.f), 0.1308997f);
    EXPECT_NEAR(turned.getLength(), 2.f, 1e-4f);
    EXPECT_NEAR(std::atan2(turned.X, -turned.Z) * 180.f / 3.14159265f, 7.5f, 1e-2f);
    // This target is about 5.7° away, within the 7.4° that 0.13 allows, so it is returned as it
    // stands, with its own length and not that of the start.
    const vector3df near = MeltingButter::turnToward(from, vector3df(0.1f, 0.f, -1.f), 0.13f);
    EXPECT_EQ(near, vector3df(0.1f, 0.f, -1.f));

    // A tilt past the largest angle keeps that angle about its axis.
    quaternion q;
    q.fromAngleAxis(1.f, vector3df(0.f, 1.f, 0.f));
    // A quaternion stores half the angle: W is the cosine and Y the sine of 0.25 for a tilt of
    // 0.5. That is why acos is doubled below.
    const quaternion limited = MeltingButter::limitTilt(q, 0.5f);
    EXPECT_NEAR(2.f * std::acos(limited.W), 0.5f, 1e-4f);
    EXPECT_NEAR(limited.Y, std::sin(0.25f), 1e-4f);
    // A tilt of 1 is under the limit of 1.5 and comes back unchanged.
    EXPECT_EQ(MeltingButter::limitTilt(q, 1.5f).W, q.W);

    // Level, gravity points straight down in the pan.
    const vector3df down = MeltingButter::downInPan(quaternion());
    EXPECT_EQ(down, vector3df(0.f, 0.f, -1.f));
}

TEST(MeltingButterTilt, StaticFrictionHoldsSlowButterAgainstWeakForces)
{
    // The friction is 0.3 of the downward pull of 100, so 30 for a mass of 1. Slow butter gets
    // what the sideways pull has left over, or nothing at all. At a speed of 20 the friction works
    // against the motion even with no pull, while at 9.9 the butter still counts as slow and is
    // held.
    const struct
    {
        vector3df Gravity;
        float Vx;
        bool Applied;
        float Fx;
    } cases[] = {{vector3df(10.f, 0.f, -100.f), 0.f, false, 0.f},  // 10 against 30
                 {vector3df(40.f, 0.f, -100.f), 0.f, true, 10.f},  // 40 less 30
                 {vector3df(30.5f, 0.f, -100.f), 0.f, true, 0.5f}, // just past the friction
                 {vector3df(0.f, 0.f, -100.f), 0.f, false, 0.f},   // no force
                 {vector3df(0.f, 0.f, -100.f), 20.f, true, -30.f}, // sliding fast: friction only
                 {vector3df(10.f, 0.f, -100.f), 9.9f, false, 0.f}};
    for (const auto& c : cases) {
        float fx = 0.f, fy = 0.f;
        EXPECT_EQ(MeltingButter::butterForce(1.f, c.Gravity, c.Vx, 0.f, 0.3f, fx, fy), c.Applied)
            << c.Gravity.X << " " << c.Vx;
        if (c.Applied) {
            EXPECT_NEAR(fx, c.Fx, 1e-4f);
        }
    }
}

TEST(MeltingButterTilt, TheButterShrinksTo55PercentBySixTenthsOfTheTime)
{
    // The scale falls evenly from 1 to 0.1 over the first 0.6 × 30 = 18 seconds, 0.05 a second,
    // and then stays there. After 10 seconds it is 1 - 10 × 0.05 = 0.5.
    const struct
    {
        float Seconds;
        float Scale;
    } cases[] = {{0.f, 1.f}, {10.f, 0.5f}, {18.f, 0.1f}, {30.f, 0.1f}};
    for (const auto& c : cases) {
        const float s = MeltingButter::meltScaleAt(c.Seconds, 30.f);
        EXPECT_NEAR(s, c.Scale, 1e-5f) << c.Seconds;
    }
    // Half of the size is fixed and the other half follows the scale, so a scale of 0.1 still
    // leaves 0.55 of the butter.
    EXPECT_NEAR(0.5f + 0.5f * MeltingButter::meltScaleAt(18.f, 30.f), 0.55f, 1e-5f);
}

TEST_F(MeltingButterGame, CoverCountsThePansCellsAndRanksTheTime)
{
    ASSERT_EQ(Game->init(), 0);
    // N 256, Q 120: cells of 2 pixels, a pan of radius 60 cells.
    Game->m_coverGrid[(64 + 60) * 128 + 64] = 1;
    // The cell was set by hand, so the cover has to be counted again. At 60 cells from the centre
    // cell 64 it lies on the pan's rim and still counts; the next one out, at 61, must not change
    // the result.
    Game->recountCover();
    const int pan = Game->m_panCells;
    EXPECT_NEAR(Game->m_cover, 1.f / static_cast<float>(pan), 1e-7f);
    Game->m_coverGrid[(64 + 61) * 128 + 64] = 1;
    Game->recountCover();
    EXPECT_NEAR(Game->m_cover, 1.f / static_cast<float>(pan), 1e-7f) << "outside the pan";

    // A cover of 0.95 ends the game before the time is up, and the time used decides the stars: 3
    // at half of the 30 seconds, 2 at three quarters, 1 later on. With less cover the game runs to
    // the limit, where 0.46 still earns one star and 0.45 none.
    const struct
    {
        float Cover;
        float Seconds;
        int Stars;
        bool Done;
    } cases[] = {{0.95f, 15.f, 3, true}, {0.95f, 22.5f, 2, true}, {0.95f, 29.f, 1, true},
                 {0.46f, 30.f, 1, true}, {0.45f, 30.f, 0, true},  {0.45f, 29.9f, 0, false}};
    for (const auto& c : cases) {
        // Cleared so that the stars of the case before cannot show up in this one.
        Game->m_stars = 0;
        Game->m_cover = c.Cover;
        EXPECT_EQ(Game->score(c.Seconds), c.Done) << c.Cover << " " << c.Seconds;
        EXPECT_EQ(Game->m_stars, c.Stars) << c.Cover << " " << c.Seconds;
    }
    // Progress is not the cover itself: about 0.46, the cover that earns a star when time runs
    // out, reads as 50, and 0.917 is already 100.
    Game->m_cover = 0.4602f;
    EXPECT_EQ(Game->evaluateProgress(), 50);
    Game->m_cover = 0.45f;
    EXPECT_EQ(Game->evaluateProgress(), 49);
    Game->m_cover = 0.917f;
    EXPECT_EQ(Game->evaluateProgress(), 100);
}

TEST_F(MeltingButterGame, CellsAreMarkedUnderTheButterAndLookedUpWithinTheGrid)
{
    ASSERT_EQ(Game->init(), 0);
    // O = 10.667, C = 0.1667: the centre lies on cell 64.
    Game->markCells(0.f, 0.f, 0.5f);
    // Cells are 0.1667 wide, so the point 5,5 lies 30 cells from the centre on both axes, clear of
    // the mark.
    EXPECT_TRUE(Game->CanProduceBobleHere(0.f, 0.f));
    EXPECT_FALSE(Game->CanProduceBobleHere(5.f, 5.f));
    // Past the grid, and past the square, answers unmarked.
    Game->markCells(100.f, 100.f, 1.f);
    // At 0.1667 a cell, 100 is 600 cells out on a grid of 128, and NaN fails every ordered
    // comparison. Both must be turned away before they become an index.
    EXPECT_FALSE(Game->CanProduceBobleHere(100.f, 100.f));
    EXPECT_FALSE(Game->CanProduceBobleHere(-100.f, 0.f));
    EXPECT_FALSE(Game->CanProduceBobleHere(std::nanf(""), 0.f));
    // A trace radius of 200 exceeds the 128 pixels in half a texture, so the pan reaches past the
    // grid. A point out there must not be answered by the marked cell at the edge.
    Game->m_panTraceRadius = 200;
    Game->m_coverGrid[127 * 128 + 64] = 1;
    EXPECT_FALSE(Game->CanProduceBobleHere(10.f, 0.f));
}

TEST_F(MeltingButterGame, TheFilmThinsOnTurnsAndTraceColoursFade)
{
    // Moving straight on adds 0.03 up to a full 1. A turn of 45° leaves half and one of 90°
    // nothing; from 10 to -170 the turn is 180°. Standing still takes off 0.1, and the 0.005 left
    // of 0.105 becomes 0.
    const struct
    {
        float Weight;
        bool Moved;
        int Last, Now;
        float Expected;
    } cases[] = {{0.5f, true, 0, 0, 0.53f}, {0.99f, true, 0, 0, 1.f},   {1.f, true, 0, 45, 0.5f},
                 {1.f, true, 0, 90, 0.f},   {1.f, true, 10, -170, 0.f}, {0.5f, false, 0, 0, 0.4f},
                 {0.105f, false, 0, 0, 0.f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MeltingButter::filmWeight(c.Weight, c.Moved, c.Last, c.Now), c.Expected, 1e-5f)
            << c.Weight << " " << c.Now;

    ASSERT_EQ(Game->init(), 0);
    const viz::video::SColor young = Game->pieceColour(0.f);
    EXPECT_EQ(young.getGreen(), 191u);
    // The argument is the piece's age as a share of its life, here the last moment before 1.
    const viz::video::SColor old = Game->pieceColour(4999.f / 5000.f);
    EXPECT_EQ(old.getGreen(), 149u);
    EXPECT_EQ(old.getBlue(), 198u);
}

TEST_F(MeltingButterGame, TiltingSlidesTheButterAndItsTraceCoversThePan)
{
    ASSERT_EQ(Game->init(), 0);
    Game->startGame();
    EXPECT_FALSE(Game->update(16));
    EXPECT_EQ(Game->m_subState, MeltingButter::EMBS_PLAYING);
    AccelerometerBase tilt;
    tilt.m_X = -0.4f;
    tilt.m_Y = -0.5f; // the pan tips towards +x
    tilt.m_Z = -0.8f;
    Application::GetInstance()->m_Accelerometer = &tilt;
    for (int i = 0; i < 60; ++i) {
        // The test moves the game's clock itself, in step with the 16 ms it passes to update.
        Game->m_CostTime += 16;
        EXPECT_FALSE(Game->update(16));
        Game->preDraw();
    }
    EXPECT_GT(Game->m_butterBody->GetPosition().x, 2.f);
    EXPECT_LT(Game->m_butterBody->GetPosition().x, 10.f) << "inside the pan's wall";
    EXPECT_GT(Game->m_cover, 0.f);
    // The trace lies behind the butter, so a point half a unit back is marked, while the mirrored
    // point on the side it did not visit is not.
    EXPECT_TRUE(Game->CanProduceBobleHere(Game->m_butterPos.X - 0.5f, 0.f));
    EXPECT_FALSE(Game->CanProduceBobleHere(-Game->m_butterPos.X, 0.f));
    EXPECT_FALSE(Game->m_tracePieces.empty());
}

TEST_F(MeltingButterGame, TheFirstFootprintIsNoSpeed)
{
    // The script has to run before init() reads the settings. A radius of 64 fills a texture of
    // 128 to its edge, and the butter of 4 is large enough for its first footprint to raise the
    // cover in one jump.
    script("Game.ButterSize = 4; Game.TraceTextureSize = 128; Game.PanTraceRadius = 64");
    ASSERT_EQ(Game->init(), 0);
    Game->startGame();
    EXPECT_FALSE(Game->update(16));
    // Flat, 22 degrees off the rest: the pan tips and the butter slides.
    AccelerometerBase tilt;
    tilt.m_Z = -1.f;
    Application::GetInstance()->m_Accelerometer = &tilt;
    for (int i = 0; i < 90; ++i) {
        Game->m_CostTime += 16;
        EXPECT_FALSE(Game->update(16));
        Game->preDraw();
    }
    Application::GetInstance()->m_Accelerometer = nullptr;
    // Its first footprint, down once it has slid a quarter of its side,
    // covers a fifth of the pan where it stood: no speed.
    EXPECT_GT(Game->m_butterBody->GetPosition().y, 2.f);
    EXPECT_GT(Game->m_cover, 0.15f);
    // Taken as a rate, that jump would look like very fast spreading, so neither a great nor a
    // good may have been counted.
    EXPECT_EQ(Game->m_Score.m_Great + Game->m_Score.m_Good, 0);
}
