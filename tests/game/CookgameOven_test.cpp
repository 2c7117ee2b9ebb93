// The heat games at the oven and the hob played as a person would: cookgame
// headless with a save folder that has seen every tutorial, the menus' road
// to the recipe's game menu, Go, then touches on the HUD and the objects;
// screenshots whose pixels are checked against the sample content's colours,
// the score screen's rank and the career's stored rank and high score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "game/minigame/Baking/Baking.h"
#include "tests/support/CookgameRun.h"

// Named: the test batches join files into one unit.
namespace cookgame_oven
{

// Cookies (Level_4, content/scenes/Baking): the oven stands 10 cm below and
// 6.2 cm before the station "Oven" (40, 36, -25), the cookies on its shelf
// 13 cm up; "C_Oven-camera" ends the intro at (40, 90, 100). The rules deal
// eight fires over 30 s crossing the bar in 3 s; baking starts at frame
// 1836 with --seed 7 (a frame is 1/60 s).
const long BakeFrame = 1836;
const int Seed = 7;
//! The station seen as a z-up one (x right, y away, z up).
const test::SStationView Oven{{40, 36, -25}, {40, 90, 100}, {40, 36, -25}, 60};
//! The sheet's top lit: the fresh and perfect textures (content/textures.txt).
const test::SRgb Fresh{221, 207, 171}, Perfect{194, 135, 41};

long frameAt(double ovenMs)
{
    return BakeFrame + std::lround(ovenMs * 60.0 / 1000.0);
}

//! The knob's HUD dial turns round (400, 242); a finger goes round it 50
//! pixels out, 10 degrees a frame. Tracks the knob's value as the game
//! reads the moves.
struct SKnob
{
    int Value = 5;

    static test::SScreenPoint at(double degrees)
    {
        return {
            Baking::CentreX + static_cast<int>(std::lround(50 * std::cos(degrees * M_PI / 180))),
            Baking::CentreY - static_cast<int>(std::lround(50 * std::sin(degrees * M_PI / 180)))};
    }
    //! Clockwise (steps > 0) or back; the frame after the release.
    long turn(test::RoadScript& s, long frame, int steps)
    {
        double angle = 90;
        test::SScreenPoint from = at(angle);
        s.touch(frame++, "began", from);
        for (int k = 0; k < std::abs(steps); ++k) {
            angle -= steps > 0 ? 10 : -10;
            const test::SScreenPoint to = at(angle);
            const int step = static_cast<int>(
                Baking::turn(Baking::knobAngle(from.X, from.Y), Baking::knobAngle(to.X, to.Y)) *
                0.5f);
            if (!(Value <= 5 && step <= 0))
                Value = std::max(6, std::min(94, Value + step));
            s.touch(frame++, "moved", to);
            from = to;
        }
        s.touch(frame, "ended", from);
        return frame + 1;
    }
    //! To the middle of the heat's band.
    long set(test::RoadScript& s, long frame, int heat)
    {
        const int target = heat == 1 ? 6 : heat == 2 ? 48 : 94;
        const int steps = heat == 2 ? (target - Value) / 5 : heat == 1 ? -20 : 20;
        return turn(s, frame, steps);
    }
};

//! A run played well or badly and what it must end with.
struct SRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

std::string runName(const ::testing::TestParamInfo<SRun>& info)
{
    return info.param.Name;
}

class CookgameBaking : public test::CookgameRun, public ::testing::WithParamInterface<SRun>
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameBaking() { TutorialsSeen = true; }
};

TEST_P(CookgameBaking, TheHeatSetBeforeEachFireBakesTheCookiesGoldenAndTheKnobLeftOffBurnsNone)
{
    const SRun& c = GetParam();
    // The fires the seed deals, as the game deals them.
    std::srand(Seed);
    std::vector<float> slices;
    ASSERT_TRUE(Baking::slice(slices, 30000, 8, 3000, 4000));
    const std::list<Baking::LEVEL> fires = Baking::schedule(slices);
    const long end = frameAt(Baking::totalTimeFor(30000, 160, slices.back()));

    test::RoadScript s;
    s.road(4, 1);
    s.shot(BakeFrame + 40, "fresh");
    if (c.Well) {
        SKnob knob;
        // The first turn switches the oven on; then the heat of each fire
        // is set in the gap before it reaches the marker (3 s after it
        // starts), once the one before has left.
        knob.turn(s, BakeFrame + 4, 5);
        long frame = BakeFrame + 40;
        for (const Baking::LEVEL& fire : fires) {
            frame = std::max(frame, frameAt(fire.start + 3000 - 900));
            frame = knob.set(s, frame, fire.fire);
            const int heat = Baking::heatOf(knob.Value);
            ASSERT_EQ(heat, fire.fire) << "knob " << knob.Value;
            ASSERT_LT(frame, frameAt(fire.start + 3000) - 2);
            frame = frameAt(fire.start + 3000 + fire.length) + 4;
        }
    }
    s.shot(end - 20, "baked");
    s.shot(end + 300, "score");
    ASSERT_TRUE(run(COOKGAME_EXE, s, end + 310, "--seed " + std::to_string(Seed)));

    // On the sheet's top (13 + 1.5 cm over the oven's floor), midway
    // between its centre and its back edge.
    const test::SScreenPoint cookie = test::projectOnStation(Oven, 0, 4 - 6.2, 13 + 1.5 - 10);
    EXPECT_TRUE(near(shot("fresh"), cookie, Fresh));
    // Baked golden while the heat was on; left pale with the oven off.
    EXPECT_TRUE(near(shot("baked"), cookie, c.Well ? Perfect : Fresh));
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("Cookies"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(Cookies, CookgameBaking,
                         ::testing::Values(SRun{"Well", true, 3, 400, test::Rank3},
                                           SRun{"KnobLeftOff", false, 0, 80, test::Rank0}),
                         runName);

// Banana Flambe (Level_3, content/scenes/Flambe) on the board's z-up
// station: the pan at (27, 22), the bottle at (42, 5), the match box at
// (36, -16); the banana's two halves lie in the pan's sauce (its face at
// 3.2), their tops at 4.2, 1.7 behind and 2.7 before the pan's centre; the
// flames rise over it. Play starts about frame 1720.
const long FlambeFrame = 1720;
const test::SRgb Flame{255, 150, 30}, Banana{245, 215, 120}, Sauce{170, 90, 40};

class CookgameFlambe : public test::CookgameRun, public ::testing::WithParamInterface<SRun>
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameFlambe() { TutorialsSeen = true; }
};

TEST_P(CookgameFlambe, FourStepsInTimeAreFourGreatsAndABrokenMatchRunsOutOfTime)
{
    const SRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 5);
    const long p = FlambeFrame;
    s.shot(p + 10, "pan");
    s.tap(p + 20, 382, 130, 4);   // the bottle
    s.line(p + 90, "tilt 0 1 0"); // pour
    s.line(p + 215, "tilt 0 0 -1");
    s.tap(p + 230, 380, 200, 4); // the match
    long end = 0;
    if (c.Well) {
        // Three strokes of 40 pixels along the strip, then a slow move
        // lights the match; carried over the pan's middle, it sets the
        // flames; the lid goes on 4 s after they rose.
        s.touch(p + 310, "began", 190, 150);
        for (int k = 1; k <= 3; ++k)
            s.touch(p + 310 + k, "moved", 190 + 40 * k, 150);
        s.touch(p + 314, "moved", 315, 150);
        s.touch(p + 316, "ended", 315, 150);
        const long lit = p + 383;
        s.touch(p + 380, "began", 380, 90);
        s.touch(p + 381, "moved", 360, 100);
        s.touch(p + 382, "moved", 345, 112);
        s.touch(lit, "moved", 330, 125);
        s.touch(p + 385, "ended", 330, 125);
        s.shot(lit + 150, "flames");
        s.touch(lit + 299, "began", 240, 100);
        s.touch(lit + 301, "moved", 240, 125);
        s.touch(lit + 303, "ended", 240, 125);
        end = lit + 301 + 400;
    } else {
        // One stroke of 70 pixels breaks the match; then time runs out.
        s.touch(p + 310, "began", 190, 150);
        s.touch(p + 311, "moved", 260, 150);
        s.touch(p + 313, "ended", 260, 150);
        end = p + 30 * 60 + 400;
    }
    s.shot(end, "score");
    ASSERT_TRUE(run(COOKGAME_EXE, s, end + 10));

    const test::PngImage pan = shot("pan");
    EXPECT_TRUE(near(pan, test::projectOnWorkTopZ(27, 23.7, 4.2), Banana));
    EXPECT_TRUE(near(pan, test::projectOnWorkTopZ(27, 19.3, 4.2), Banana));
    EXPECT_TRUE(near(pan, test::projectOnWorkTopZ(27, 31, 3.2), Sauce));
    if (c.Well) {
        const test::SScreenPoint flames = test::projectOnWorkTopZ(27, 22, 5);
        EXPECT_TRUE(near(shot("flames"), flames, Flame));
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("BananaFlambe"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(BananaFlambe, CookgameFlambe,
                         ::testing::Values(SRun{"FourGreats", true, 3, 200, test::Rank3},
                                           SRun{"BrokenMatch", false, 0, 60, test::Rank0}),
                         runName);

} // namespace cookgame_oven
