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
//! the colour of the score screen's rank; its play moved by frames.
struct SHeatRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
    long Shift = 0;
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
// degree a second with the lid on from 4.5 and cools as fast with it off.
// Each half second of play, counted from the last touch of the lid, the
// boiling score grows by 0.3 at 4 to 8 degrees, by 0.5 at 8 to 12 and by
// only 0.1 while food sticks; 15 wins. Food sticks at a random step 3 to
// 5.5 s after the water first passes 8 at a step, or passes it again after
// a stir freed it.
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
    s.shot(PotFrame + 120, "lid");
    s.Shift = c.Shift;
    long frame = PotFrame + 50 * 60 + 60; // past the time limit
    if (c.Well) {
        // Thirty steps below 7.5, out of the judged band: the lid lifted at
        // 7.3 and put back at 4.2. Then thirteen steps over 8: up to 11.6,
        // where the lid comes off, and down to 8.6, with a stir after each
        // step at which food may stick. It sticks at one of them, whatever
        // the draw, and is freed at once; the thirteenth step wins before
        // food could stick again. So every draw scores the same: the band's
        // Great and Good and the freed food's Great. Each touch is 100 ms or
        // more from a step and each step 0.18 degrees or more from a band's
        // edge, so a frame more or less changes nothing either.
        const long lidAt[] = {2800, 5900, 9000, 12100, 19550};
        const long stirAt[] = {19700, 20150, 20650, 21150, 21650, 22150};
        // The frame a touch lifted that many ms into play lands on: the
        // game's clock stands 11 frames while the ladle turns.
        const auto lifted = [&stirAt](long ms) {
            long frames = PotFrame - 4 + ms * 60 / 1000;
            for (long stir : stirAt)
                frames += stir < ms ? 11 : 0;
            return frames;
        };
        for (long ms : lidAt)
            s.tap(lifted(ms) - 4, lid.X, lid.Y, 4);
        s.shot(lifted(lidAt[0]) + 60, "open");
        for (long ms : stirAt)
            s.tap(lifted(ms) - 4, ladle.X, ladle.Y, 4);
        frame = lifted(22550) + 30; // the winning step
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

INSTANTIATE_TEST_SUITE_P(
    NoodleSoup, CookgamePot,
    ::testing::Values(SHeatRun{"Well", true, 3, 130, test::Rank3},
                      SHeatRun{"WellAFrameSooner", true, 3, 130, test::Rank3, -1},
                      SHeatRun{"WellAFrameLater", true, 3, 130, test::Rank3, 1},
                      SHeatRun{"LeftAlone", false, 0, 160, test::Rank0}),
    heatRunName);

} // namespace
