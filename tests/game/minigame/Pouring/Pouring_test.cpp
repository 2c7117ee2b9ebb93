/*
 * Plays the pouring game from set-up to the last glass and checks it against tables of numbers.
 * The base fixture supplies the moves: configure() with build() or toPlay() brings a game up,
 * tilt(), press(), drag() and lift() give it input, and step() or until() let frames of 20 ms
 * pass. Cup and glass each carry a state number. A pour takes the cup from 3 through 5 to 6, and a
 * glass that has reached state 5 can be swiped away, judged and replaced by the next. Several
 * tests set these states by hand to reach a moment without playing up to it.
 */
#include "game/minigame/Pouring/Pouring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/minigame/Pouring/PouringCondiment.h"
#include "game/minigame/Pouring/PouringContainer.h"
#include "game/minigame/Pouring/PouringListener.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/PouringTest.h"

using viz::core::vector3df;

namespace
{

class PouringGameTest : public test::PouringTest
{
protected:
    static bool visible(const GameObjectHandle& object)
    {
        return object->getRootNode()->isVisible();
    }
    // Reads the built game's list, so it may be called only after build() or toPlay() has filled
    // it.
    PouringCondiment* cup() const { return Game->condiments.back(); }
    // The answer changes when a swipe brings in the next glass. A test that needs the old one
    // afterwards has to keep its pointer before swiping.
    PouringContainer* glass() const { return Game->currentContainer; }
};

} // namespace

TEST_F(PouringGameTest, BuildsTheJugItsStreamAndTheGlasses)
{
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(Game->gameTime, 45000);
    ASSERT_EQ(Game->condiments.size(), 1u);
    ASSERT_EQ(Game->containers.size(), 3u);
    EXPECT_EQ(Game->containerCount, 3);
    // The last listed glass is played first, where it stands.
    EXPECT_EQ(glass()->name, "Glass1");
    EXPECT_EQ(glass()->object->getPosition(), vector3df(0.f, 0.f, 0.f));
    // A glass still waiting stands off to the side at its configured position and flies from there
    // to the origin when its turn comes.
    EXPECT_EQ(Game->containers[0]->object->getPosition(), vector3df(30.f, -20.f, 0.f));
    EXPECT_NE(Game->containers[0]->object->getName(), glass()->object->getName());
    EXPECT_FLOAT_EQ(Game->targetLevel, .7f);
    EXPECT_EQ(cup()->object->getPosition(), vector3df(20.f, 0.f, 10.f));
    EXPECT_FALSE(visible(cup()->stream->liquidObject));
    EXPECT_EQ(cup()->stream->owner, cup());
    ASSERT_NE(cup()->streamMorph, nullptr);
    ASSERT_NE(glass()->fillMorph, nullptr);
    // Target 0 is the empty shape and target 1 the full one, so weights of 1 and 0 mean that
    // nothing has been poured.
    EXPECT_EQ(glass()->fillMorph->Targets[0].Weight, 1.f);
    EXPECT_EQ(glass()->fillMorph->Targets[1].Weight, 0.f);
    EXPECT_FALSE(visible(glass()->morphObject));
    // A fill-out without a texture of its own stays visible.
    EXPECT_TRUE(visible(glass()->fillOutObject));
    EXPECT_FALSE(visible(glass()->emitterNode));
    // The X part of a quaternion is the sine of half the angle, so sin(45 degrees) stands for a
    // quarter turn about x.
    EXPECT_NEAR(glass()->emitterNode->getRootNode()->getRotation().X, std::sin(M_PI / 4), 1e-6);
    EXPECT_FALSE(cup()->hasUVAnima);

    // The line of the glass made last applies.
    configure();
    // Glass1 is both the last one made and the first one played, so its line of 0.5 replaces the
    // 0.7 seen above.
    ASSERT_EQ(build("Game.Config.Container_Glass1.LiquidLine = 0.5"), 0);
    EXPECT_FLOAT_EQ(Game->targetLevel, .5f);
}

TEST_F(PouringGameTest, RefusesWhatThePlayCannotDoWithout)
{
    // Each row pairs one changed setting with a piece of the message expected for it. The line's
    // range is open at 0 and closed at 1: 0 and 1.5 are both refused, while the accuracy sums
    // later divide by the line.
    expectRefusals({
        {"Game.Config.Cdt_ResourceList = {}", "Pouring: Game.Config.Cdt_ResourceList names none"},
        {"Game.Config.Container_ResourceList = {}", "Container_ResourceList names none"},
        {"Game.Config.Container_Glass1.LiquidLine = 0", "LiquidLine is not within (0, 1]"},
        {"Game.Config.Container_Glass1.LiquidLine = 1.5", "LiquidLine is not within (0, 1]"},
        {"Game.Config.Container_Glass1.LiquidLine = nil", "Glass1.LiquidLine is no number"},
        {"Game.Config.Condiment_Jug.CupSubMesh = 'None'", "CupSubMesh names no part"},
        {"Game.Config.Condiment_Jug.LiquidMorpherMeshName = 'None'", "names no morph of 3"},
        {"Game.Config.Container_Glass2.MorpherMeshName = 'None'", "names no morph of 2"},
        {"Game.Config.Container_Glass2.BlinkMesh = nil", "Glass2.BlinkMesh is no text"},
        {"Game.Config.Container_Glass3.Mesh = 'data/Jug.bdae'", "has no clip overflow"},
        {"Game.Config.Container_Glass3.EmitterMesh = nil", "Glass3.EmitterMesh is no text"},
        {"Game.Config.Condiment_Jug.Position = nil", "Jug.Position is no table"},
        {"Game.GameTime = nil", "Game.GameTime is no number"},
    });
}

TEST_F(PouringGameTest, RanksByBadAndGreatGlassesAndTime)
{
    ASSERT_EQ(build(), 0);
    // With a game time of 45000 the top rank allows three quarters of it: 33750 still earns 3 and
    // 33751 earns 2. One bad glass lowers the rank to 1, two lower it to 0, and so does having
    // judged none.
    const struct
    {
        int judged, great, bad;
        int cost;
        int rank;
    } cases[] = {{0, 0, 0, 1000, 0}, {3, 3, 0, 33750, 3}, {3, 3, 0, 33751, 2}, {3, 2, 0, 1000, 2},
                 {3, 2, 1, 1000, 1}, {3, 0, 2, 1000, 0},  {1, 1, 0, 1000, 2}};
    for (const auto& c : cases) {
        // The list is filled with the same glass repeated, since the number of entries is what
        // differs between the rows.
        Game->finished.assign(static_cast<size_t>(c.judged), Game->containers[0]);
        Game->greatCount = c.great;
        Game->badCount = c.bad;
        Game->m_CostTime = c.cost;
        EXPECT_EQ(Game->evaluateRank(), c.rank)
            << c.judged << " " << c.great << " " << c.bad << " " << c.cost;
    }
}

TEST_F(PouringGameTest, TheHintIsToldWhetherTheContainersAreGlasses)
{
    const struct
    {
        const char* change;
        const char* call;
    } cases[] = {{"", "pourHint:pourHint.init 1"},
                 {"Game.Config.HUD_ISGLASS = false", "pourHint:pourHint.init 0"}};
    for (const auto& c : cases) {
        // The log of HUD calls outlives a rebuilt game, so it is emptied to keep the first row's
        // call out of the second comparison.
        HUD.Calls.clear();
        configure();
        toPlay(c.change);
        EXPECT_EQ(HUD.callsStarting("pourHint:pourHint.init"), std::vector<std::string>{c.call});
    }
    // Without the movie play goes on.
    HUD.Movies.erase("pourHint");
    configure();
    toPlay();
    EXPECT_TRUE(logged("Pouring: no HUD movie holds pourHint"));
}

TEST_F(PouringGameTest, TheCupIsLiftedByATouchAndPoursOnASuddenTilt)
{
    toPlay();
    // A touch beside the cup changes nothing.
    press(screenOf(vector3df(-20.f, 20.f, 0.f)));
    step();
    lift();
    step();
    EXPECT_EQ(cup()->state, 0);
    liftCup();
    EXPECT_FALSE(visible(cup()->blinkObject));

    // A slow tilt never pours: the mean follows the device.
    for (float y = 0.f; y <= .4f; y += .01f) {
        tilt(0.f, y, -1.f);
        step();
    }
    EXPECT_EQ(cup()->state, 3);
    // While the glass flies a tilt is ignored.
    glass()->flying = true;
    tilt(0.f, 1.5f, -1.f);
    step();
    EXPECT_EQ(cup()->state, 3);
    glass()->flying = false;

    startPour(1.5f);
    EXPECT_TRUE(visible(cup()->stream->liquidObject));
    EXPECT_TRUE(visible(glass()->morphObject));
    EXPECT_NE(std::find(Sounds->Played.begin(), Sounds->Played.end(), 15), Sounds->Played.end());
}

TEST_F(PouringGameTest, TheSmoothedTiltSetsThePourAngle)
{
    toPlay();
    liftCup();
    startPour();
    // y steady at 0.2: 0.02, 0.038, ...; the angle from -4.8 towards 6.
    cup()->prevTilt = vector3df(0.f, 0.f, 0.f);
    tilt(0.f, .2f, -1.f);
    // Each call moves the smoothed value a tenth of the way to the device: 0 + 0.1 * 0.2 = 0.02,
    // then 0.02 + 0.1 * 0.18 = 0.038, then 0.038 + 0.1 * 0.162 = 0.0542.
    const float expected[] = {.02f, .038f, .0542f};
    for (float y : expected) {
        cup()->onCdtTilting(20);
        EXPECT_NEAR(cup()->tilt.Y, y, 1e-6f);
    }
    EXPECT_NEAR(60.f * .02f - 6.f, -4.8f, 1e-5f);
    // After 60 more calls the smoothed value is close to 0.2, where the angle is 60 * 0.2 - 6 = 6.
    for (int i = 0; i < 60; ++i)
        cup()->onCdtTilting(20);
    EXPECT_GT(60.f * cup()->tilt.Y - 6.f, 0.f) << "into the slow band";
}

TEST_F(PouringGameTest, TheAngleBandsSetTheStreamAndTheFill)
{
    // The angle is 60 * y - 6, so the rows stand for -6, 12, 36 and 54. Above 0 the third morph
    // weight is the angle over 45, held at 1 for 54; at -6 the first target has the whole weight
    // instead.
    const struct
    {
        float y;
        int weight;
        float value;
        float level;
        int fill;
    } cases[] = {{0.f, 0, 1.f, .0001f, 10},
                 {.3f, 2, 12.f / 45.f, .0015f, 20},
                 {.7f, 2, 36.f / 45.f, .0075f, 30},
                 {1.f, 2, 1.f, .0375f, 40}};
    for (bool uv : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.y) + (uv ? " uv" : " clip"));
            configure();
            toPlay(uv ? "Game.Config.Condiment_Jug.HasUVAnima = true" : "");
            liftCup();
            startPour();
            glass()->level = 0.f;
            glass()->fillTime = 0;
            tilt(0.f, c.y, -1.f);
            // With the previous value equal to the device, smoothing changes nothing and the angle
            // is exactly the row's.
            cup()->prevTilt.Y = c.y;
            cup()->onCdtTilting(20);
            EXPECT_NEAR(cup()->streamMorph->Targets[static_cast<unsigned>(c.weight)].Weight,
                        c.value, 1e-5f);
            // With the UV animation the level grows by the band's amount and accuracy is 1 minus
            // the distance to the line. Without it a fill clip advances by the band's
            // milliseconds, and accuracy is the filled share of 1000 ms divided by the line of
            // 0.7.
            if (uv) {
                EXPECT_FLOAT_EQ(glass()->level, c.level);
                EXPECT_FLOAT_EQ(glass()->fillMorph->Targets[1].Weight, c.level);
                EXPECT_NEAR(Game->accuracy, 1.f - std::fabs(c.level - .7f), 1e-6f);
            } else {
                EXPECT_EQ(glass()->fillTime, c.fill);
                EXPECT_NEAR(Game->accuracy, c.fill / 1000.f / .7f, 1e-6f);
            }
        }
    }
    // In the fastest band a glass fills from empty in 27 frames.
    int frames = 0;
    glass()->level = 0.f;
    glass()->setObjectState(0);
    // The game is the one from the last row, with the UV animation on and the device at 1. At
    // 0.0375 a frame, 26 frames reach 0.975 and the 27th passes 1, where the level is held. The
    // limit of 100 stops the loop if the glass never fills.
    while (glass()->state != 3 && frames < 100) {
        cup()->prevTilt.Y = 1.f;
        cup()->onCdtTilting(20);
        ++frames;
    }
    EXPECT_EQ(frames, 27);
    EXPECT_EQ(glass()->level, 1.f);
}

TEST_F(PouringGameTest, TiltingBackEndsThePourAndTheSwipeSendsTheGlassAway)
{
    toPlay();
    liftCup();
    startPour();
    tilt(0.f, -1.f, -1.f);
    // Tilting back does not end the pour at once, because the smoothed tilt needs several frames
    // to follow the device.
    ASSERT_TRUE(until([this] { return cup()->state == 3; }, 60));
    EXPECT_EQ(glass()->state, 5);
    EXPECT_FALSE(visible(cup()->stream->liquidObject));
    EXPECT_EQ(HUD.callsStarting("arrow 12").size(), 2u) << "by the pour's end and the check";
    EXPECT_EQ(Sounds->Calls.back(), "stop 15");

    // A swipe to the right is ignored; to the left sends the glass away.
    PouringContainer* first = glass();
    press(screenOf(vector3df(-10.f, -30.f, 0.f)));
    step();
    for (int i = 1; i <= 4; ++i) {
        drag(screenOf(vector3df(-10.f + 5.f * i, -30.f, 0.f)));
        step();
    }
    lift();
    step();
    step();
    EXPECT_EQ(first->state, 5);
    swipeLeft();
    EXPECT_EQ(first->state, 6);
    EXPECT_EQ(Game->finished.size(), 1u);
    EXPECT_EQ(Game->judgedCount, 1);
    EXPECT_EQ(HUD.callsStarting("pourHint:pourHint.addCount"),
              std::vector<std::string>{"pourHint:pourHint.addCount 1"});
    PouringContainer* second = glass();
    EXPECT_EQ(second->name, "Glass2");
    EXPECT_TRUE(second->flying);
    EXPECT_EQ(second->previous, first);
    EXPECT_EQ(cup()->state, 7);

    // While it flies swipes and tilts are not taken; it arrives after
    // 1000 ms, and the glass sent away vanishes.
    swipeLeft();
    EXPECT_EQ(Game->judgedCount, 1);
    // Half-way through its second on the scene clock it is half-way in.
    while (minigame::sceneClock() - second->flightStart < 500)
        step();
    const float along = static_cast<float>(minigame::sceneClock() - second->flightStart) / 1000.f;
    EXPECT_LT(along, 0.6f);
    EXPECT_NEAR(second->object->getPosition().getDistanceFrom(second->position * (1.f - along)),
                0.f, 1e-3f);
    ASSERT_TRUE(until([second] { return !second->flying; }, 60));
    EXPECT_NEAR(second->object->getPosition().getLength(), 0.f, 1e-3f);
    EXPECT_FALSE(visible(first->object));
    EXPECT_EQ(cup()->state, 3);

    // The stream, hidden since the first pour, falls its whole 200 ms
    // into the second glass before it fills.
    for (int i = 0; i < 20; ++i)
        step();
    // One frame at rest and then 0.5 makes the jump sudden enough to start a pour.
    tilt(0.f, 0.f, -1.f);
    step();
    tilt(0.f, .5f, -1.f);
    step();
    ASSERT_EQ(cup()->state, 5);
    for (int i = 0; i < 8; ++i)
        step();
    EXPECT_EQ(cup()->state, 5) << "after 160 ms";
    // 160 ms have passed, so the 200 ms fall needs two more frames; up to four are allowed.
    ASSERT_TRUE(until([this] { return cup()->state == 6; }, 4));
}

TEST_F(PouringGameTest, EachGlassIsJudgedByItsFillAgainstTheLine)
{
    // Running over is bad even at full accuracy. An accuracy of 0.6 is bad, 0.75 and 0.9 are good,
    // 0.95 is great. One glass is a third of the progress, so 0.75 gives 25; a great glass counts
    // as full, since 0.95 by itself would give 31 and not 33.
    const struct
    {
        bool overflowed;
        float accuracy;
        int great, good, bad;
        int progress;
    } cases[] = {{true, 1.f, 0, 0, 1, 33},
                 {false, .6f, 0, 0, 1, 20},
                 {false, .9f, 0, 1, 0, 29},
                 {false, .75f, 0, 1, 0, 25},
                 {false, .95f, 1, 0, 0, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accuracy);
        configure();
        toPlay();
        glass()->overflowed = c.overflowed;
        // A swipe is taken when the glass waits in state 5 and the cup is not pouring, so both are
        // put there by hand. The accuracy is set last, just before the swipe reads it.
        glass()->setObjectState(5);
        cup()->setObjectState(3);
        Game->accuracy = c.accuracy;
        swipeLeft();
        EXPECT_EQ(Game->m_Score.m_Great, c.great);
        EXPECT_EQ(Game->m_Score.m_Good, c.good);
        EXPECT_EQ(Game->m_Score.m_Bad, c.bad);
        EXPECT_EQ(Game->evaluateProgress(), c.progress);
    }
    // While the cup pours no swipe is taken.
    configure();
    toPlay();
    glass()->setObjectState(5);
    cup()->setObjectState(6);
    swipeLeft();
    EXPECT_EQ(Game->judgedCount, 0);
}

TEST_F(PouringGameTest, ThreeGreatGlassesEndPlayASecondAfterTheLast)
{
    toPlay();
    for (int i = 0; i < 3; ++i) {
        PouringContainer* current = glass();
        // The next glass takes no swipe until it has arrived, so each pass waits for the flight
        // before it sets the states.
        ASSERT_TRUE(until([current] { return !current->flying; }, 60));
        current->setObjectState(5);
        cup()->setObjectState(3);
        Game->accuracy = .95f;
        swipeLeft();
    }
    EXPECT_TRUE(Game->allJudged);
    // Judging the last glass does not end the game yet; the end state stays 0 until the closing
    // second is over. The wait of 70 frames, 1400 ms, leaves some room beyond it.
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_EQ(Game->evaluateRank(), 3);
    // The last glass stays at the origin; the jug and its stream go.
    PouringContainer* last = Game->finished.back();
    EXPECT_FALSE(visible(cup()->object));
    EXPECT_FALSE(Game->done);
    ASSERT_TRUE(until([this] { return Game->done; }, 70));
    EXPECT_EQ(last->object->getPosition(), vector3df(0.f, 0.f, 0.f));
}

TEST_F(PouringGameTest, AFullGlassRunsOverThenBubblesThenWaitsForTheSwipe)
{
    toPlay();
    liftCup();
    startPour();
    // State 3 is the full glass. The next frame turns it into the overflowing state 4 and sets the
    // flag that makes the later swipe count as bad.
    glass()->setObjectState(3);
    step();
    EXPECT_EQ(glass()->state, 4);
    EXPECT_TRUE(glass()->overflowed);
    ASSERT_TRUE(until([this] { return glass()->state == 5; }, 60));
    EXPECT_EQ(cup()->state, 7) << "the cup rests";
    EXPECT_FALSE(visible(glass()->emitterNode));
    swipeLeft();
    EXPECT_EQ(Game->badCount, 1);
    EXPECT_EQ(HUD.callsStarting("pourHint:pourHint.addCount"),
              std::vector<std::string>{"pourHint:pourHint.addCount 0"});
}

TEST_F(PouringGameTest, TimeOverHidesTheJugAndTheArrow)
{
    toPlay();
    // Unlike the last judged glass, running out of time ends play within the call itself, so no
    // frame is stepped before the checks.
    Game->timeOver();
    EXPECT_TRUE(Game->done);
    EXPECT_EQ(Game->m_EndState, 2);
    EXPECT_FALSE(visible(cup()->object));
    EXPECT_EQ(HUD.callsStarting("stopArrow 12").size(), 1u);
    EXPECT_EQ(Game->evaluateRank(), 0);
    EXPECT_EQ(Game->evaluateProgress(), 0);
}
