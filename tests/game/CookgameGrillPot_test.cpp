// The grill and pot games played as a person would: cookgame headless with a
// fresh save folder, the menus' road to the recipe's game menu, Go, then
// touches on the objects' projected centres; screenshots whose pixels are
// checked against the sample content's colours, the score screen's rank and
// the career's stored rank and high score.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <utility>

#include "tests/support/CookgameRun.h"

namespace
{

using test::SScreenPoint;

//! A point of a z-up station's frame (x right, y away from the camera, z up,
//! in cm) on the picture, seen from the eye by a camera 60 degrees wide at
//! 4:3 looking at the station.
SScreenPoint project(const double station[3], const double eye[3], double x, double y, double z)
{
    const double p[3] = {station[0] + x, station[1] + z, station[2] - y};
    double f[3] = {station[0] - eye[0], station[1] - eye[1], station[2] - eye[2]};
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
    const double xn = xc / zc / (halfHeight * 1.5);
    const double yn = yc / zc / halfHeight;
    return {static_cast<int>(std::lround((xn + 1.0) * 240.0)),
            static_cast<int>(std::lround((1.0 - yn) * 160.0))};
}

//! The barbecue's station "GrillZ" on the grate and its camera
//! "C_GrillZ-camera" (content/scenes/Parts/grill.part, bbq.part).
SScreenPoint onGrill(double x, double y, double z)
{
    static const double station[3] = {0.0, 77.0, -40.0}, eye[3] = {0.0, 160.0, 20.0};
    return project(station, eye, x, y, z);
}

//! The kitchen's station "HobZ" on the front burner and its camera
//! "C_HobZ-camera" (content/scenes/Parts/stove.part, kitchen.part).
SScreenPoint onHob(double x, double y, double z)
{
    static const double station[3] = {58.0, 89.0, -58.0}, eye[3] = {58.0, 150.0, -15.0};
    return project(station, eye, x, y, z);
}

class CookgameGrillPot : public test::CookgameRun
{
protected:
    bool play(const test::RoadScript& script, long frames)
    {
        return run(COOKGAME_EXE, script, frames);
    }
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

//! A finger put down at one point, held there `held` frames, then carried
//! to the other in ten moves two frames apart and lifted there. The frame
//! after the release.
long carry(test::RoadScript& s, long frame, SScreenPoint from, SScreenPoint to, long held = 0)
{
    s.touch(frame, "began", from);
    for (long t = 4; t <= held; t += 4)
        s.touch(frame + t, "moved", from);
    frame += held;
    for (int i = 1; i <= 10; ++i)
        s.touch(frame + 2 * i, "moved",
                SScreenPoint{from.X + (to.X - from.X) * i / 10, from.Y + (to.Y - from.Y) * i / 10});
    s.touch(frame + 22, "ended", to);
    return frame + 23;
}

// Skewers (content/scenes/Grill, Ingredients/Skewers.scene): three skewers
// wait on the raw plate at x -43, y 2, -7 and -16 (z 1); the game hands them
// out from the last. They go onto the grill at x -15, 0 and 15, y -7, are
// turned once and served on the plate at x 43. A face is cooked from 15 s
// to 20 s on the grill.
//! The looks "meat_raw.tga" and "meat_cooked.tga" as lit on the grill.
const test::SRgb RawMeat{131, 39, 45}, CookedMeat{122, 70, 30};
const double SkewerX[] = {-15.0, 0.0, 15.0};
const double PlateY[] = {-16.0, -7.0, 2.0};
//! The recipe card is up once the intro is over; the first touch takes it
//! away and starts the clock.
const long GrillFrame = 1800;

struct SGrillRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

class CookgameGrill : public CookgameGrillPot, public ::testing::WithParamInterface<SGrillRun>
{
};

TEST_P(CookgameGrill, SkewersTurnedAtTheirTimeAreGreatAndRawOnesBad)
{
    const SGrillRun& c = GetParam();
    test::RoadScript s;
    s.road(4, 2);
    s.tap(GrillFrame, 240, 300, 4); // away from the grill: the card goes
    long frame = GrillFrame + 20;
    long landed[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const SScreenPoint from = onGrill(-43, PlateY[i], 1);
        const SScreenPoint to = c.Well ? onGrill(SkewerX[i], -7, 0) : onGrill(43, -6, 0);
        landed[i] = carry(s, frame, from, to);
        frame = landed[i] + 20;
    }
    if (c.Well) {
        s.shot(landed[2] + 240, "raw");
        // Turned 15.5 s after landing, served 15.5 s later (the turn takes
        // 0.3 s, the lift 0.27 s).
        for (int i = 0; i < 3; ++i)
            s.tap(landed[i] + 930, onGrill(SkewerX[i], -7, 1));
        s.shot(landed[2] + 930 + 120, "cooked");
        for (int i = 0; i < 3; ++i)
            frame = carry(s, landed[i] + 1880, onGrill(SkewerX[i], -7, 1), onGrill(43, -6, 0), 16);
    }
    s.shot(frame + 300, "score");
    ASSERT_TRUE(play(s, frame + 310));

    if (c.Well) {
        // Mid-play: the skewers raw side up on the grill, then cooked side
        // up once turned.
        const test::PngImage raw = shot("raw");
        const test::PngImage cooked = shot("cooked");
        for (double x : SkewerX) {
            EXPECT_TRUE(near(raw, onGrill(x + 1, -8, 1), RawMeat, 16)) << x;
            EXPECT_TRUE(near(cooked, onGrill(x + 1, -8, 1), CookedMeat, 16)) << x;
        }
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(stored("Skewers"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(Skewers, CookgameGrill,
                         ::testing::Values(SGrillRun{"Well", true, 3, 150, test::Rank3},
                                           SGrillRun{"ServedRaw", false, 0, 30, test::Rank0}),
                         [](const ::testing::TestParamInfo<SGrillRun>& info) {
                             return std::string(info.param.Name);
                         });

// Noodle Soup (content/scenes/Boiling): the pot of 12 round the burner's
// middle, 14 high, its lid on at first and lifted off to the left; the
// ladle lies in front, right of it, at x 14, y -14.5. The water warms a
// degree a second with the lid on from 4.5 and cools as fast with it off;
// 8 to 12 boils well.
const test::SRgb LidGrey{120, 125, 135};
//! Play starts at about this frame: the clock runs from it.
const long PotFrame = 1718;

struct SPotRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

class CookgamePot : public CookgameGrillPot, public ::testing::WithParamInterface<SPotRun>
{
};

TEST_P(CookgamePot, TheBandHeldByTheLidAndStirringWinsAndAPotLeftAloneNot)
{
    const SPotRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 4);
    const SScreenPoint lid = onHob(0, -6, 15), ladle = onHob(14, -14.5, 1);
    s.shot(PotFrame + 240, "lid");
    long frame = PotFrame + 50 * 60 + 60; // past the time limit
    if (c.Well) {
        // From 10.5 degrees: the lid off, a stir, a stir again as it cools
        // to 8.5, the lid on until 10.5 again (each stir stops the clock
        // 0.2 s); until the score is won.
        long cycle = PotFrame + 360;
        for (int k = 0; k < 6; ++k) {
            s.tap(cycle, lid.X, lid.Y, 4);
            s.tap(cycle + 30, ladle.X, ladle.Y, 4);
            s.tap(cycle + 110, ladle.X, ladle.Y, 4);
            s.tap(cycle + 150, lid.X, lid.Y, 4);
            cycle += 150 + 120;
        }
        frame = cycle;
    }
    s.shot(frame + 300, "score");
    ASSERT_TRUE(play(s, frame + 310));

    // Mid-play the lid is on the pot.
    EXPECT_TRUE(near(shot("lid"), lid, LidGrey, 40));
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(stored("NoodleSoup"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(NoodleSoup, CookgamePot,
                         ::testing::Values(SPotRun{"Well", true, 3, 330, test::Rank3},
                                           SPotRun{"LeftAlone", false, 0, 160, test::Rank0}),
                         [](const ::testing::TestParamInfo<SPotRun>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
