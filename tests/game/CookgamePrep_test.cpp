// The preparation games played as a person would: cookgame headless with a
// save folder that has seen every tutorial, the menus' road to the recipe's
// game menu, Go, then touches on the objects' projected centres; screenshots
// whose pixels are checked against the sample content's colours, the score
// screen's rank and the career's stored rank and high score.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace
{

using test::projectOnWorkTopZ;

//! Play starts about frame 1720 once the road, the loading and the intro are
//! behind; touches begin after it.
const long PlayFrame = 1800;

class CookgamePrep : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgamePrep() { TutorialsSeen = true; }

    bool play(const test::RoadScript& script, long frames)
    {
        return run(COOKGAME_EXE, script, frames);
    }
};

//! One finger held from the first point through the others, each leg in
//! three moves a frame apart; a null leg holds still four frames. The frame
//! after the release.
long path(test::RoadScript& s, long frame, const std::vector<const double*>& legs)
{
    const double* from = legs.front();
    s.touch(frame++, "began", projectOnWorkTopZ(from[0], 0.0, from[1]));
    for (size_t i = 1; i < legs.size(); ++i) {
        if (!legs[i]) {
            frame += 4;
            continue;
        }
        for (int k = 1; k <= 3; ++k)
            s.touch(frame++, "moved",
                    projectOnWorkTopZ(from[0] + (legs[i][0] - from[0]) * k / 3.0, 0.0,
                                      from[1] + (legs[i][1] - from[1]) * k / 3.0));
        from = legs[i];
    }
    s.touch(frame, "ended", projectOnWorkTopZ(from[0], 0.0, from[1]));
    return frame + 2;
}

// Schnitzel (content/scenes/Coating): the game lays the start dish at x -26,
// the egg at -10, the breadcrumbs at 7.5 and the finish dish at 25 on the
// drag plane y = 0; the cutlets rest at z 2.6 on the start dish's places.
const test::SRgb Meat{230, 150, 140}, Egg{240, 240, 235}, Crumbs{90, 140, 200}, Dish{250, 250, 250};
const double CutletX[] = {-21.5, -26.0, -30.5};

struct SCoatingRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

class CookgameCoating : public CookgamePrep, public ::testing::WithParamInterface<SCoatingRun>
{
};

TEST_P(CookgameCoating, CutletsThroughBothBowlsAreGreatAndDroppedOnesLost)
{
    const SCoatingRun& c = GetParam();
    test::RoadScript s;
    s.road(2, 3);
    s.tap(PlayFrame, 240, 40, 4); // the first touch stops the hint
    long frame = PlayFrame + 20;
    for (double x : CutletX) {
        const double start[] = {x, 2.6}, up[] = {x, 15}, overEgg[] = {-10, 15}, inEgg[] = {-10, 0},
                     overCrumbs[] = {7.5, 15}, inCrumbs[] = {7.5, 0}, overDish[] = {25, 15},
                     onDish[] = {25, 3};
        if (!c.Well) {
            frame = path(s, frame, {start, up}) + 60; // let go over the table
            continue;
        }
        // Up, over the egg and into it, out and held still a moment (the
        // screenshot), then the same through the crumbs onto the dish.
        if (x == CutletX[0])
            s.shot(frame + 15, "held");
        frame = path(s, frame,
                     {start, up, overEgg, inEgg, overEgg, nullptr, overCrumbs, inCrumbs, overCrumbs,
                      overDish, onDish}) +
                60;
    }
    s.shot(frame + 200, "score");
    ASSERT_TRUE(play(s, frame + 210));

    if (c.Well) {
        // Mid-play: the first cutlet held over the egg, coated; the others on
        // the start dish; the bowls and the finish dish.
        const test::PngImage image = shot("held");
        const test::SRgb coated =
            pixel(image, projectOnWorkTopZ(-10, 0, 12.6).X, projectOnWorkTopZ(-10, 0, 12.6).Y);
        EXPECT_GT(coated.R, coated.G) << "egg over the meat";
        EXPECT_LT(coated.B, 40) << "egg over the meat";
        EXPECT_TRUE(near(image, projectOnWorkTopZ(CutletX[1], 0, 2.6), Meat));
        EXPECT_TRUE(near(image, projectOnWorkTopZ(CutletX[2], 0, 2.6), Meat));
        EXPECT_TRUE(near(image, projectOnWorkTopZ(-10, 0, 2), Egg));
        EXPECT_TRUE(near(image, projectOnWorkTopZ(7.5, 0, 2), Crumbs));
        EXPECT_TRUE(near(image, projectOnWorkTopZ(25, 0, 1.5), Dish));
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("Schnitzel"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(Schnitzel, CookgameCoating,
                         ::testing::Values(SCoatingRun{"Well", true, 3, 150, test::Rank3},
                                           SCoatingRun{"Dropped", false, 0, 30, test::Rank0}),
                         [](const ::testing::TestParamInfo<SCoatingRun>& info) {
                             return std::string(info.param.Name);
                         });

// Garden Salad (content/scenes/Ingredients/GardenSalad.scene, Cut): two
// cucumbers of 6 slices at x -5 to 5 and a carrot of 7 at -6 to 6, 2 apart
// and 4 high, slide onto the board at the origin; the knife rests at x -2.
const test::SRgb Cucumber{60, 150, 60}, Steel{200, 210, 220};

struct SCutRun
{
    const char* Name;
    bool Well;
    int Rank, Points;
    test::SRgb RankColour;
};

class CookgameCut : public CookgamePrep, public ::testing::WithParamInterface<SCutRun>
{
};

TEST_P(CookgameCut, OneSlicePerStrokeIsGreatAndNoStrokeIsNothing)
{
    const SCutRun& c = GetParam();
    test::RoadScript s;
    s.road(1, 1);
    s.tap(PlayFrame, projectOnWorkTopZ(-2, 1, 4)); // the knife
    long frame = PlayFrame + 40;
    if (c.Well) {
        // Each stroke comes down 8 cm over the last slice left, cutting it
        // off; the last stroke throws the two slices left. Then a swipe to
        // the right sends the cut-up unit off and brings the next in.
        const std::vector<std::vector<double>> units = {
            {5, 3, 1, -1}, {5, 3, 1, -1}, {6, 4, 2, 0, -2}};
        for (size_t u = 0; u < units.size(); ++u) {
            for (size_t k = 0; k < units[u].size(); ++k) {
                if (u == 0 && k == 2)
                    s.shot(frame - 2, "cutting");
                const double x = units[u][k];
                s.touch(frame, "began", projectOnWorkTopZ(x, 0, 10));
                for (int i = 1; i <= 4; ++i)
                    s.touch(frame + i, "moved", projectOnWorkTopZ(x, 0, 10 - 2 * i));
                s.touch(frame + 5, "ended", projectOnWorkTopZ(x, 0, 2));
                frame += 45;
            }
            const test::SScreenPoint from = projectOnWorkTopZ(0, 0, 12);
            s.swipe(frame, from.X, from.Y, 80);
            frame += 60;
        }
        s.shot(frame + 100, "score");
        frame += 110;
    } else {
        s.shot(frame + 1900, "score"); // 30 seconds on
        frame += 1910;
    }
    ASSERT_TRUE(play(s, frame));

    if (c.Well) {
        // Two strokes in: the knife stands over the second cut (x 3), the
        // cucumber's last two slices are gone, four are left.
        const test::PngImage image = shot("cutting");
        EXPECT_TRUE(near(image, projectOnWorkTopZ(3, 1.5, 11), Steel));
        for (double x : {-5.0, -3.0, -1.0, 1.0})
            EXPECT_TRUE(near(image, projectOnWorkTopZ(x, 0, 2), Cucumber)) << x;
        EXPECT_FALSE(near(image, projectOnWorkTopZ(5, 0, 2), Cucumber));
    }
    EXPECT_TRUE(near(shot("score"), test::RankBox, c.RankColour));
    EXPECT_EQ(storedCareer("GardenSalad"), std::make_pair(c.Rank, c.Points));
}

INSTANTIATE_TEST_SUITE_P(GardenSalad, CookgameCut,
                         ::testing::Values(SCutRun{"Well", true, 3, 650, test::Rank3},
                                           SCutRun{"NoStroke", false, 0, 0, test::Rank0}),
                         [](const ::testing::TestParamInfo<SCutRun>& info) {
                             return std::string(info.param.Name);
                         });

// Mashed Potatoes (content/scenes/Peeling, y up, seen by the board's closest
// camera, low before it): the potato, 10.4 cm wide, flies onto the board at
// z 1 and fills more than a quarter of the picture's width; the peeler rests
// before it, glowing, its handle to the right. Flatbread
// (content/scenes/Kneading, z up): the dough lies at the board's centre and
// the pin rolls over it once a tap at the pin's side (x 370 to 425) starts
// rolling. Without strokes, time runs out: the peeling counts nothing, the
// kneading a bad for every second judged.
const test::SRgb Potato{190, 150, 90}, GlowingHandle{222, 126, 88}, Dough{240, 225, 190},
    Pin{180, 120, 60}, RindTop{184, 133, 80}, RindFoot{162, 118, 71}, BoardTop{225, 190, 140};

const test::SStationView CloseToBoard{{-30, 92, -62}, {-30, 105, -38}, {-30, 95, -61}, 60};

test::SScreenPoint onYUpBoard(double x, double y, double z)
{
    return test::projectOnStation(CloseToBoard, x, -z, y);
}

TEST_F(CookgamePrep, PeelingWithoutAStrokeRanksNothing)
{
    test::RoadScript s;
    s.road(1, 2);
    s.shot(1900, "peeling");
    s.shot(3700, "score");
    ASSERT_TRUE(play(s, 3710));
    const test::PngImage image = shot("peeling");
    const test::SScreenPoint left = onYUpBoard(-4.5, 3, 1), right = onYUpBoard(4.5, 3, 1);
    EXPECT_GT(right.X - left.X, 120);
    EXPECT_TRUE(near(image, left, Potato));
    EXPECT_TRUE(near(image, right, Potato));
    EXPECT_TRUE(near(image, onYUpBoard(5, 1.3, 3.8), GlowingHandle));
    EXPECT_TRUE(near(shot("score"), test::RankBox, test::Rank0));
    EXPECT_EQ(storedCareer("MashedPotatoes"), std::make_pair(0, 0));
}

// The peeler's edge follows the finger on a plane 5 cm over the food's top,
// and the peel is probed from there straight back (the food's -z): the
// finger goes where that plane shows the rind, a little below the rind on
// the picture. The potato's rinds lie 120 degrees apart about y, the
// garlic's 180: a tilt turns the next to the front.
struct SPeelFood
{
    double RindY, Plane;
    std::vector<long> TurnFrames; //!< tilted before each rind after the first
};

//! Down 60 pixels from where the rind shows on the probe's plane, then up.
long peelStroke(test::RoadScript& s, long frame, double y, double plane, bool began)
{
    const test::SScreenPoint at = onYUpBoard(0, y, plane);
    s.touch(frame++, began ? "began" : "moved", at);
    for (int i = 1; i <= 4; ++i)
        s.touch(frame++, "moved", {at.X, at.Y + 15 * i});
    s.touch(frame, "ended", {at.X, at.Y + 60});
    return frame + 40;
}

TEST_F(CookgamePrep, PeelingEveryRindOfEveryFoodIsGreat)
{
    test::RoadScript s;
    s.road(1, 2);
    // Take the peeler and hold it until it is ready.
    s.touch(1900, "began", onYUpBoard(-1, 0, 3));
    long frame = 1960;
    const SPeelFood potato{2.4, 9, {27, 27}}, garlic{1.8, 8, {41}};
    const std::vector<SPeelFood> foods = {potato, potato, garlic};
    for (size_t f = 0; f < foods.size(); ++f) {
        const SPeelFood& food = foods[f];
        for (size_t r = 0; r <= food.TurnFrames.size(); ++r) {
            if (r > 0) {
                s.line(frame, "tilt 0 -1 0");
                frame += food.TurnFrames[r - 1];
                s.line(frame, "tilt 0 0 -1");
                frame += 10;
            }
            if (f == 0 && r == 1)
                s.shot(frame - 2, "peeling");
            frame = peelStroke(s, frame, food.RindY, food.Plane, !(f == 0 && r == 0));
        }
        // Low on the picture, over 25 pixels from where the next stroke
        // begins, so that stroke takes the peeler along at once.
        const test::SScreenPoint from = onYUpBoard(-5, 0, 9);
        s.swipe(frame, from.X, from.Y, 80);
        frame += 90; // out and the next one in
    }
    s.shot(frame + 200, "score");
    ASSERT_TRUE(play(s, frame + 210));

    // One rind off and the potato turned: the next rind at the front, lit
    // by the board's lamp from above (darker towards its foot), the potato
    // showing over it.
    const test::PngImage image = shot("peeling");
    EXPECT_TRUE(near(image, onYUpBoard(0, 5.5, 2), Potato));
    EXPECT_TRUE(near(image, onYUpBoard(-2, 3, 1), RindTop));
    EXPECT_TRUE(near(image, onYUpBoard(0.5, 2.4, 4.5), RindFoot));
    EXPECT_TRUE(near(shot("score"), test::RankBox, test::Rank3));
    // 50 points a great and 30 a good: seven greats and one good.
    EXPECT_EQ(storedCareer("MashedPotatoes"), std::make_pair(3, 380));
}

TEST_F(CookgamePrep, KneadingOneTapThenWaitingIsBadEverySecond)
{
    test::RoadScript s;
    s.road(2, 4);
    s.tap(PlayFrame, 400, 160, 4);
    s.shot(1900, "kneading");
    s.shot(3950, "score");
    ASSERT_TRUE(play(s, 3960));
    const test::PngImage image = shot("kneading");
    EXPECT_TRUE(near(image, projectOnWorkTopZ(0, 0, 1), Dough));
    EXPECT_TRUE(near(image, projectOnWorkTopZ(0, -3, 1), Pin));
    EXPECT_TRUE(near(shot("score"), test::RankBox, test::Rank0));
    EXPECT_EQ(storedCareer("Flatbread"), std::make_pair(0, 280));
}

// The pin rolls the way the finger went from the first touch over three
// moves; the next stroke starts once the dough has taken the last. Twice in
// each of the eight directions spreads it everywhere; then a finger round
// the centre of the picture cuts all 18 sectors.
TEST_F(CookgamePrep, KneadingEveryDirectionThenCuttingAllRoundIsGreat)
{
    test::RoadScript s;
    s.road(2, 4);
    s.tap(PlayFrame, 400, 160, 4);
    long frame = PlayFrame + 20;
    s.shot(frame + 19, "rolling"); // the first stroke's pin at the end of its roll
    for (int round = 0; round < 3; ++round) {
        for (int d = 0; d < 8; ++d) {
            const double a = d * M_PI / 4.0;
            s.touch(frame, "began", 240, 160);
            for (int k = 1; k <= 3; ++k)
                s.touch(frame + k, "moved",
                        240 + static_cast<int>(std::lround(20 * k * std::cos(a))),
                        160 + static_cast<int>(std::lround(20 * k * std::sin(a))));
            s.touch(frame + 4, "ended", 240 + static_cast<int>(std::lround(60 * std::cos(a))),
                    160 + static_cast<int>(std::lround(60 * std::sin(a))));
            frame += 20;
        }
    }
    s.shot(frame, "rolled");
    frame += 10;
    for (int k = 0; k <= 36; ++k) {
        const double a = k * M_PI / 18.0;
        s.touch(frame++,
                k == 0    ? "began"
                : k == 36 ? "ended"
                          : "moved",
                240 + static_cast<int>(std::lround(80 * std::sin(a))),
                160 - static_cast<int>(std::lround(80 * std::cos(a))));
    }
    s.shot(frame + 400, "score");
    ASSERT_TRUE(play(s, frame + 410));

    // The first stroke went right: the pin has rolled 8 that way over the
    // dough's edge, playing the clips the game asks for.
    EXPECT_TRUE(near(shot("rolling"), projectOnWorkTopZ(8, -3, 1), Pin));
    EXPECT_EQ(outputLine("has no clip"), "");
    // Rolled out: the dough reaches twice as far as it lay, past the ring
    // the knife cuts (8), and stays on the board (50 by 30) all round; the
    // pin is put away for the knife.
    const test::PngImage image = shot("rolled");
    const struct
    {
        double X, Y;
    } doughAt[] = {{9, 0}, {-9, 0}, {0, -9}, {0, 9}},
      boardAt[] = {{20, 5}, {-20, 5}, {0, -13}, {12, -12}};
    for (const auto& at : doughAt)
        EXPECT_TRUE(near(image, projectOnWorkTopZ(at.X, at.Y, 1), Dough)) << at.X << "," << at.Y;
    for (const auto& at : boardAt)
        EXPECT_TRUE(near(image, projectOnWorkTopZ(at.X, at.Y, 0), BoardTop)) << at.X << "," << at.Y;
    EXPECT_FALSE(near(image, projectOnWorkTopZ(0, -3, 1), Pin));
    EXPECT_TRUE(near(shot("score"), test::RankBox, test::Rank3));
    // 50 points a great: two greats.
    EXPECT_EQ(storedCareer("Flatbread"), std::make_pair(3, 100));
}

} // namespace
