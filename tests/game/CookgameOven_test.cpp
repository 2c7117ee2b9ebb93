// The heat games at the oven and the hob played as a person would: cookgame
// headless with a fresh save folder, the menus' road to the recipe's game
// menu, Go, then touches on the HUD and the objects; screenshots whose pixels
// are checked against the sample content's colours, the score screen's rank
// and the career's stored rank and high score.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "game/minigame/Baking/Baking.h"
#include "tests/support/CookgameRun.h"

namespace
{

//! A point of the world (cm) on the picture, seen by a camera at the eye
//! looking at the target, 60 degrees wide at its 4:3 on the 3:2 picture.
test::SScreenPoint project(const double eye[3], const double target[3], const double p[3])
{
    double f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const double lf = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f)
        c /= lf;
    double r[3] = {-f[2], 0.0, f[0]};
    const double lr = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    r[0] /= lr;
    r[2] /= lr;
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2],
                         r[0] * f[1] - r[1] * f[0]};
    const double d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    const double xc = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    const double yc = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    const double zc = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    const double halfHeight = std::tan(30.0 * M_PI / 180.0) / (4.0 / 3.0);
    return {static_cast<int>(std::lround((xc / zc / (halfHeight * 1.5) + 1.0) * 240.0)),
            static_cast<int>(std::lround((1.0 - yc / zc / halfHeight) * 160.0))};
}

class CookgameOven : public test::CookgameRun
{
protected:
    //! The recipe's stored career rank and high score; -1, -1 without a row.
    std::pair<int, int> stored(const char* recipe)
    {
        std::pair<int, int> result(-1, -1);
        sqlite3* db = nullptr;
        if (sqlite3_open((Dir + "/cookgame/record.db").c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "SELECT rankCookTour, highscoreCookTour FROM recipe_BETA "
                                   "WHERE name = ?",
                                   -1, &row, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(row, 1, recipe, -1, SQLITE_STATIC);
                if (sqlite3_step(row) == SQLITE_ROW)
                    result = {sqlite3_column_int(row, 0), sqlite3_column_int(row, 1)};
            }
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return result;
    }
};

// Cookies (Level_4, content/scenes/Baking): the oven stands 10 cm below and
// 6.2 cm before the station "Oven" (40, 36, -25), the cookies on its shelf
// 13 cm up; "C_Oven-camera" ends the intro at (40, 90, 100). The rules deal
// eight fires over 30 s crossing the bar in 3 s; baking starts at frame
// 1836 with --seed 7 (a frame is 1/60 s).
const long BakeFrame = 1836;
const int Seed = 7;
const double OvenEye[3] = {40, 90, 100}, OvenStation[3] = {40, 36, -25};
//! Midway between the sheet's centre and its back edge, on its top.
const double CookieTop[3] = {40, 36 - 10 + 13 + 1.5, -25 + 6.2 - 4};
const test::SRgb Fresh{221, 207, 171};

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
        return {Baking::CentreX + static_cast<int>(std::lround(50 * std::cos(degrees * M_PI / 180))),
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

struct SBakingRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

class CookgameBaking : public CookgameOven, public ::testing::WithParamInterface<SBakingRun>
{
};

TEST_P(CookgameBaking, TheHeatSetBeforeEachFireBakesTheCookiesGoldenAndTheKnobLeftOffBurnsNone)
{
    const SBakingRun& c = GetParam();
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

    const test::SScreenPoint cookie = project(OvenEye, OvenStation, CookieTop);
    EXPECT_TRUE(near(shot("fresh"), cookie, Fresh));
    const test::SRgb baked = pixel(shot("baked"), cookie.X, cookie.Y);
    if (c.Well) {
        // Golden: far more red than blue, darker than fresh.
        EXPECT_GT(baked.R - baked.B, 100) << baked.R << " " << baked.G << " " << baked.B;
        EXPECT_LT(baked.G, Fresh.G - 30) << baked.G;
    } else {
        EXPECT_TRUE(near(shot("baked"), cookie, Fresh));
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(stored("Cookies"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(Cookies, CookgameBaking,
                         ::testing::Values(SBakingRun{"Well", true, 3, 400, test::Rank3},
                                           SBakingRun{"KnobLeftOff", false, 0, 80, test::Rank0}),
                         [](const ::testing::TestParamInfo<SBakingRun>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace

namespace
{

// Banana Flambe (Level_3, content/scenes/Flambe) on the board's z-up
// station: the pan at (27, 22), the bottle at (42, 5), the match box at
// (36, -16); the flames rise over the pan's centre. Play starts about
// frame 1720.
const long FlambeFrame = 1720;
const test::SRgb Flame{255, 150, 30};

struct SFlambeRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

class CookgameFlambe : public CookgameOven, public ::testing::WithParamInterface<SFlambeRun>
{
};

TEST_P(CookgameFlambe, FourStepsInTimeAreFourGreatsAndABrokenMatchRunsOutOfTime)
{
    const SFlambeRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 5);
    const long p = FlambeFrame;
    s.tap(p + 20, 382, 130, 4); // the bottle
    s.line(p + 90, "tilt 0 1 0");  // pour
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

    if (c.Well) {
        const test::SScreenPoint flames = test::projectOnWorkTopZ(27, 22, 5);
        EXPECT_TRUE(near(shot("flames"), flames, Flame, 40));
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(stored("BananaFlambe"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(BananaFlambe, CookgameFlambe,
                         ::testing::Values(SFlambeRun{"FourGreats", true, 3, 200, test::Rank3},
                                           SFlambeRun{"BrokenMatch", false, 0, 60, test::Rank0}),
                         [](const ::testing::TestParamInfo<SFlambeRun>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
