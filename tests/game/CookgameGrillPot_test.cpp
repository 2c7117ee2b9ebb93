// The grill and pot games played as a person would: cookgame headless with a
// save folder that has seen every tutorial, the menus' road to the recipe's
// game menu, Go, then touches on the objects' projected centres; screenshots
// whose pixels are checked against the sample content's colours, the score
// screen's rank and the career's stored rank and high score.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/CookgameRun.h"

namespace
{

using test::SScreenPoint;

//! The barbecue's station "GrillZ" on the grate and its camera
//! "C_GrillZ-camera" (content/scenes/Parts/grill.part, bbq.part).
SScreenPoint onGrill(double x, double y, double z)
{
    static const test::SStationView view{
        {0.0, 77.0, -40.0}, {0.0, 160.0, 20.0}, {0.0, 77.0, -40.0}, 60.0};
    return test::projectOnStation(view, x, y, z);
}

//! The kitchen's station "PotZ" on the front right burner and its camera
//! "C_PotZ-camera" (content/scenes/Parts/stove.part, kitchen.part).
SScreenPoint onHob(double x, double y, double z)
{
    static const test::SStationView view{
        {58.0, 89.0, -58.0}, {58.0, 150.0, -15.0}, {58.0, 89.0, -58.0}, 60.0};
    return test::projectOnStation(view, x, y, z);
}

class CookgameGrillPot : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameGrillPot() { TutorialsSeen = true; }

    bool play(const test::RoadScript& script, long frames)
    {
        return run(COOKGAME_EXE, script, frames);
    }
};

//! A run played well or badly, the rank it earns, its stored high score and
//! the colour of the score screen's rank.
struct SHeatRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

std::string heatRunName(const ::testing::TestParamInfo<SHeatRun>& info)
{
    return info.param.Name;
}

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

class CookgameGrill : public CookgameGrillPot, public ::testing::WithParamInterface<SHeatRun>
{
};

TEST_P(CookgameGrill, SkewersTurnedAtTheirTimeAreGreatAndRawOnesBad)
{
    const SHeatRun& c = GetParam();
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
    EXPECT_EQ(storedCareer("Skewers"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(Skewers, CookgameGrill,
                         ::testing::Values(SHeatRun{"Well", true, 3, 150, test::Rank3},
                                           SHeatRun{"ServedRaw", false, 0, 30, test::Rank0}),
                         heatRunName);

// Noodle Soup (content/scenes/Boiling): the pot of 12 round the burner's
// middle, 14 high, its lid on at first and lifted off to the left; the
// ladle lies in front, right of it, at x 14, y -14.5. The water warms a
// degree a second with the lid on from 4.5 and cools as fast with it off;
// 8 to 12 boils well.
const test::SRgb LidGrey{120, 125, 135};
//! Play starts at about this frame: the clock runs from it.
const long PotFrame = 1723;

class CookgamePot : public CookgameGrillPot, public ::testing::WithParamInterface<SHeatRun>
{
};

TEST_P(CookgamePot, TheBandHeldByTheLidAndStirringWinsAndAPotLeftAloneNot)
{
    const SHeatRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 4);
    const SScreenPoint lid = onHob(0, -6, 15), ladle = onHob(14, -14.5, 1);
    s.shot(PotFrame + 240, "lid");
    long frame = PotFrame + 50 * 60 + 60; // past the time limit
    if (c.Well) {
        // From 10.5 degrees: the lid off, a stir, a stir again as it cools
        // to 8.5, the lid on until 10.5 again (each stir stops the clock
        // 0.2 s); the score is won in the fourth round, 22 s in.
        long cycle = PotFrame + 360;
        s.shot(cycle + 60, "open");
        for (int k = 0; k < 4; ++k) {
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

    // Mid-play the lid is on the pot; lifted, it shows the broth.
    EXPECT_TRUE(near(shot("lid"), lid, LidGrey));
    if (c.Well) {
        // The broth or a piece of noodle in it, warm where the lid is bluish grey.
        const test::SRgb open = pixel(shot("open"), lid.X, lid.Y);
        EXPECT_GE(open.R - open.B, 40) << open.R << ", " << open.G << ", " << open.B;
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("NoodleSoup"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(NoodleSoup, CookgamePot,
                         ::testing::Values(SHeatRun{"Well", true, 3, 360, test::Rank3},
                                           SHeatRun{"LeftAlone", false, 0, 160, test::Rank0}),
                         heatRunName);

} // namespace
