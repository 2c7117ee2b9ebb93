// The pan games played as a person would: cookgame headless with a save
// folder that has seen every tutorial, the menus' road to the recipe's game
// menu, Go, then touches on the objects' projected places and tilts of the
// device; screenshots whose pixels are checked against the sample content's
// colours, the score screen's rank and the career's stored rank and high
// score. Each game is its recipe's only one (Level_3: Stir-Fry, Tempura,
// Butter Sauce), but for the deep frying of Fries, played on its own from
// the game menu.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace cookgame_pan
{

using test::SRgb;
using test::SScreenPoint;

//! Play starts about frame 1714 once the road, the loading and the intro
//! are behind; the "Go" is gone by 1803.
const long PlayFrame = 1803;

using test::SPoint;

class CookgamePan : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgamePan() { TutorialsSeen = true; }

    bool play(const test::RoadScript& script, long frames)
    {
        return run(COOKGAME_EXE, script, frames);
    }
    //! The pixels of the box (inclusive) the test holds.
    static int count(const test::PngImage& image, SScreenPoint from, SScreenPoint to,
                     const std::function<bool(const SRgb&)>& test)
    {
        int n = 0;
        for (int y = from.Y; y <= to.Y; ++y)
            for (int x = from.X; x <= to.X; ++x)
                n += test(pixel(image, x, y));
        return n;
    }
};

struct SRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    SRgb RankColour;
};

std::string runName(const ::testing::TestParamInfo<SRun>& info)
{
    return info.param.Name;
}

// Stir-Fry (content/scenes/Saute): the pan at the station's centre, its
// oil 5 up; the bowls wait at x 27, y 5; the finish button lies bottom
// right. Chicken is good 12 s after its pour, the pepper 8 s after its.
// Played well: both bowls poured 4 s apart, a toss every 4 s (no smoke, so
// no GOOD), the button once all is good: two GREATs within 45 s, rank 3.
// Left alone after the first pour: smoke, a BAD at heavy smoke, all burnt,
// then the time-out.
class CookgameSaute : public CookgamePan, public ::testing::WithParamInterface<SRun>
{
};

bool pale(const SRgb& c)
{
    return c.R > 200 && c.G > 200 && c.B > 150;
}
bool browned(const SRgb& c)
{
    return c.R > 100 && c.R < 210 && c.G > 55 && c.G < 150 && c.B < 70 && c.R - c.G > 30;
}
bool black(const SRgb& c)
{
    return c.R < 40 && c.G < 40 && c.B < 40;
}

TEST_P(CookgameSaute, TossedEveryFourSecondsAndFinishedIsGreatAndBurntIsNothing)
{
    const SRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 1);
    const SPoint bowl{27, 5, 2}, pan{0, 0, 5};
    s.pathOnHob(PlayFrame, {bowl, bowl, pan}, 40);
    s.shot(PlayFrame + 60, "poured");
    long end = 0;
    if (c.Well) {
        s.pathOnHob(PlayFrame + 200, {bowl, bowl, pan}, 40);
        for (long t = PlayFrame + 280; t < PlayFrame + 800; t += 240) {
            s.line(t, "tilt 0 0 -2.5");
            s.line(t + 1, "tilt 0 0 -1");
        }
        s.shot(PlayFrame + 790, "done");
        s.tap(PlayFrame + 800, 422, 246, 4); // the finish button
        end = PlayFrame + 1000;
    } else {
        s.shot(PlayFrame + 1100, "burnt"); // 17 s after the pour
        end = PlayFrame + 2550;            // the 40 s are out
    }
    s.shot(end, "score");
    ASSERT_TRUE(play(s, end + 10));

    // The pan's oil between its rim and the food's heap.
    const SScreenPoint from = test::projectOnHobZ(-10, -6, 6), to = test::projectOnHobZ(10, 8, 6);
    const SScreenPoint box[2] = {{from.X, to.Y}, {to.X, from.Y}};
    EXPECT_GT(count(shot("poured"), box[0], box[1], pale), 20) << "raw chicken in the pan";
    if (c.Well) {
        const test::PngImage image = shot("done");
        EXPECT_GT(count(image, box[0], box[1], browned), 20) << "all good, brown";
        EXPECT_EQ(count(image, box[0], box[1], pale), 0) << "nothing raw left";
    } else {
        EXPECT_GT(count(shot("burnt"), box[0], box[1], black), 20) << "burnt";
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("StirFry"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(StirFry, CookgameSaute,
                         ::testing::Values(SRun{"Well", true, 3, 100, test::Rank3},
                                           SRun{"Burnt", false, 0, 70, test::Rank0}),
                         runName);

// Tempura (content/scenes/DeepFry): the fryer at the centre, its oil 5 up;
// four fritters stacked on the plate at x 20, carried over the oil (the
// finger's plane is 13.5 up) and let go; each surfaces after 5, 15 and
// 25 s of frying and floats 3 s. Played well: all four lifted from the
// oil's centre onto the plate at the third surfacing, four GREATs, rank 3.
// Played badly: the recipe card tapped away, then nothing till time-out.
const SRgb Oil{230, 190, 70}, Batter{245, 235, 200}, Chips{245, 225, 150}, Plate{250, 250, 250};

class CookgameDeepFry : public CookgamePan, public ::testing::WithParamInterface<SRun>
{
};

TEST_P(CookgameDeepFry, LiftedAtTheThirdSurfacingIsGreatAndNothingTimesOut)
{
    const SRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 2);
    s.tap(PlayFrame, 240, 60, 4); // the recipe card goes, the clock runs
    const SPoint plate{20, 0, 2}, drop{0, 0, 13.5}, surface{0, 0, 5.5}, onPlate{20, 0, -0.5};
    long end = 0;
    if (c.Well) {
        long frame = PlayFrame + 30;
        for (int i = 0; i < 4; ++i)
            frame = s.pathOnHob(frame, {plate, plate, drop}, 3) + 4;
        s.shot(PlayFrame + 100, "frying");
        s.shot(PlayFrame + 1600, "third");
        frame = PlayFrame + 1650;
        for (int i = 0; i < 4; ++i)
            frame = s.pathOnHob(frame, {surface, surface, onPlate}, 2) + 3;
        end = frame + 200;
    } else {
        s.shot(PlayFrame + 100, "frying");
        end = PlayFrame + 2650; // 40 s and the 2 s after
    }
    s.shot(end, "score");
    if (c.Well) {
        // Level_3 to its end: the game menu, a GREAT in play, the final result.
        s.shot(1170, "menu");
        s.shot(PlayFrame + 1660, "badge");
        s.tap(end + 20, 240, 262); // OK
        s.shot(end + 290, "result");
        end += 290;
    }
    ASSERT_TRUE(play(s, end + 10));

    if (c.Well) {
        EXPECT_TRUE(near(shot("menu"), test::RecipeIconAt,
                         test::paintedPixel("Recipe_Tempura.tga", 32, 32)));
        EXPECT_TRUE(near(shot("badge"), test::BadgeStrip, test::GreatBadge));
        EXPECT_TRUE(near(shot("result"), test::ResultRankBox, test::Rank3));
    }
    const test::PngImage image = shot("frying");
    EXPECT_TRUE(near(image, test::projectOnHobZ(8, 0, 5), Oil, 20));
    if (c.Well) {
        // A fritter just let go floats over the oil's centre, pale.
        EXPECT_TRUE(near(image, test::projectOnHobZ(0, 0, 6), Batter, 20));
        // 25 s on: all in the oil, the one up browned by its third stage;
        // the plate bare.
        const test::PngImage third = shot("third");
        EXPECT_TRUE(
            browned(pixel(third, test::projectOnHobZ(0, 0, 6).X, test::projectOnHobZ(0, 0, 6).Y)));
        EXPECT_TRUE(near(third, test::projectOnHobZ(20, 0, 2), Plate));
    } else {
        EXPECT_FALSE(near(image, test::projectOnHobZ(0, 0, 6), Batter, 20)) << "nothing in the oil";
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("Tempura"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(Tempura, CookgameDeepFry,
                         ::testing::Values(SRun{"Well", true, 3, 200, test::Rank3},
                                           SRun{"TimedOut", false, 0, 0, test::Rank0}),
                         runName);

// Fries (Level_5, its third game; content/scenes/DeepFry/Chips.scene): four
// bundles of chips stacked on the plate, drawn over about x 229 to 263 and
// y 162 to 193, the stack's lower edge rising to 189 as bundles go. Each is
// dragged into the oil from another point of what is left of the stack,
// none of them on its first stick: all four go in, the plate is left bare.
TEST_F(CookgamePan, ChipsAreDraggedIntoTheOilFromAnywhereOnTheBundle)
{
    test::RoadScript s;
    s.road(5, 3, 3, true);
    s.tap(PlayFrame, 240, 60, 4); // the recipe card
    const SScreenPoint drop = test::projectOnHobZ(0, 0, 13.5);
    const SScreenPoint starts[] = {{246, 178}, {240, 166}, {253, 186}, {260, 172}};
    long frame = PlayFrame + 30;
    for (const SScreenPoint& from : starts) {
        s.touch(frame, "began", from);
        for (int k = 1; k <= 3; ++k)
            s.touch(frame + k, "moved",
                    {from.X + (drop.X - from.X) * k / 3, from.Y + (drop.Y - from.Y) * k / 3});
        s.touch(frame + 6, "ended", drop);
        if (frame == PlayFrame + 30)
            s.shot(frame + 26, "dropped");
        frame += 60;
    }
    s.shot(frame, "bare");
    ASSERT_TRUE(play(s, frame + 10));

    // Dragged from its middle, the first bundle lies on the oil (drawn over
    // about x 165 to 201 and y 165 to 189), three more on the plate.
    const test::PngImage dropped = shot("dropped");
    EXPECT_TRUE(near(dropped, {182, 178}, Chips, 20));
    EXPECT_TRUE(near(dropped, starts[0], Chips, 20));
    EXPECT_TRUE(near(shot("bare"), starts[0], Plate, 20)) << "every bundle taken";
}

// Butter Sauce (content/scenes/MeltingButter): the pan at the station's
// centre, its floor 5.6 up, the butter (8 square) at its centre. The
// device held as at rest reads x -0.4. Played well: tilted 2 s to the left,
// back flat (the screenshot: the trace from the centre to the butter on the
// left, none on the right or at the front), then circled, the tilt turning
// round every 200 frames: the pan covered within half the time, rank 3.
// Played badly: held flat till time-out, the trace no more than the start,
// whose first footprint is no speed: no prompt, no points.
const SRgb Trace{45, 79, 100}, BarePan{45, 45, 50}, Butter{250, 225, 110};

class CookgameMeltingButter : public CookgamePan, public ::testing::WithParamInterface<SRun>
{
};

TEST_P(CookgameMeltingButter, CircledOverThePanIsGreatAndHeldStillTimesOut)
{
    const SRun& c = GetParam();
    test::RoadScript s;
    s.road(3, 3);
    s.line(PlayFrame - 50, "tilt -0.4 0 -1");
    long end = 0;
    if (c.Well) {
        s.line(PlayFrame, "tilt -0.4 0.55 -0.85");
        s.line(PlayFrame + 120, "tilt -0.4 0 -1");
        s.shot(PlayFrame + 180, "slid");
        for (int k = 0; k < 600; ++k) {
            const double a = M_PI + 2.0 * M_PI * k / 200.0;
            char tilt[64];
            std::snprintf(tilt, sizeof(tilt), "tilt %.3f %.3f -0.85", -0.4 + 0.55 * std::sin(a),
                          0.55 * std::cos(a));
            s.line(PlayFrame + 190 + k, tilt);
        }
        s.line(PlayFrame + 790, "tilt -0.4 0 -1");
        end = PlayFrame + 1000;
    } else {
        s.shot(PlayFrame + 180, "slid");
        end = PlayFrame + 1950; // the 30 s are out
    }
    s.shot(end, "score");
    ASSERT_TRUE(play(s, end + 10));

    const test::PngImage image = shot("slid");
    EXPECT_TRUE(near(image, test::projectOnHobZ(0, 0, 5.6), Trace));
    EXPECT_TRUE(near(image, test::projectOnHobZ(8, 0, 5.6), BarePan));
    EXPECT_TRUE(near(image, test::projectOnHobZ(0, -8, 5.6), BarePan));
    if (c.Well) {
        EXPECT_TRUE(near(image, test::projectOnHobZ(-8, 0, 5.6), Butter, 20)) << "slid to the left";
    } else {
        EXPECT_TRUE(near(image, test::projectOnHobZ(-8, 0, 5.6), BarePan)) << "still at the centre";
        EXPECT_TRUE(near(image, test::projectOnHobZ(0, 0, 8.6), Butter, 20));
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("ButterSauce"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(ButterSauce, CookgameMeltingButter,
                         ::testing::Values(SRun{"Well", true, 3, 150, test::Rank3},
                                           SRun{"HeldStill", false, 0, 0, test::Rank0}),
                         runName);

} // namespace cookgame_pan
