// The egg, mixing, glazing, stirring and seasoning games played as a person
// would: cookgame headless with a save folder that has seen every tutorial,
// the menus' road to the recipe's game menu, Go, then touches and tilts on
// the objects' projected centres; screenshots whose pixels are checked
// against the sample content's colours, the score screen's rank and the
// career's stored rank and high score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace
{

using SRgb = test::SRgb;
using SProjection = test::SScreenPoint;
using test::Rank0;
using test::Rank3;
using test::RankBox;

class CookgamePrep2 : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgamePrep2() { TutorialsSeen = true; }

    bool play(const test::RoadScript& script, long frames)
    {
        return run(COOKGAME_EXE, script, frames);
    }
};

// content/scenes/EggBreak/Egg.scene: the small bowl and the big bowl.
const SRgb SmallBowl{60, 110, 200}, BigBowl{240, 150, 40};
// content/movies/PowerBar.menu: the bar's track, which its fill covers.
const SRgb BarTrack{70, 70, 70};

} // namespace

// Meringue (Level_1): a full backswing (1.80 rad, force 1.0, "Perfect")
// opens each egg at the first contact: five GREATs and rank 3.
TEST_F(CookgamePrep2, EggsOpenedAtTheFirstContactRankThree)
{
    test::RoadScript s;
    s.road(1, 3);
    s.shot(1718, "board");
    s.shot(1726, "picked");
    const long frame = s.breakEggs(1720, 1.80);
    s.shot(frame + 100, "score");
    ASSERT_TRUE(play(s, frame + 110));

    const test::PngImage image = shot("board");
    EXPECT_TRUE(near(image, test::projectOnWorkTopNear(-14, 1.5, 7.5),
                     SmallBowl)); // its front, below the glow
    EXPECT_TRUE(near(image, test::projectOnWorkTopNear(-1, 5, -6), BigBowl));
    // The first egg picked, before any swing: the power bar shows up empty
    // (content/movies/PowerBar.menu), at 0%.
    EXPECT_TRUE(near(shot("picked"), {36, 170}, BarTrack));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedCareer("Meringue"), std::make_pair(3, 250));
}

// Meringue swung from far back (1.20 rad, force 1.98, over "Strong"): each
// egg goes five crack levels at once and smashes: BAD, and rank 0 however
// many eggs are used up; the score screen's banner says it failed.
TEST_F(CookgamePrep2, EggsSwungTooHardSmashAndRankZero)
{
    test::RoadScript s;
    s.road(1, 3);
    const long frame = s.breakEggs(1720, 1.20);
    s.shot(frame + 100, "score");
    ASSERT_TRUE(play(s, frame + 110));

    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_TRUE(near(shot("score"), {400, 200}, {180, 60, 60})) << "the red banner";
    EXPECT_EQ(storedCareer("Meringue"), std::make_pair(0, 50));
}

// Meringue failed (eggs swung too hard, 50 points), "Try this recipe again?"
// answered Yes, then played perfectly: the retry is a new run of the recipe,
// and the final result and the save hold the 250 points of a fresh start.
TEST_F(CookgamePrep2, EggsRetriedAfterAFailureScoreAsAFreshStart)
{
    test::RoadScript s;
    s.road(1, 3);
    long frame = s.breakEggs(1720, 1.20);
    s.tap(frame + 130, 240, 262); // OK
    s.tap(frame + 430, 155, 222); // Yes
    const long go = frame + 630;
    s.tap(go, 420, 290);
    frame = s.breakEggs(go + 540, 1.80);
    s.shot(frame + 100, "score");
    s.tap(frame + 130, 240, 262); // OK
    s.shot(frame + 400, "result");
    ASSERT_TRUE(play(s, frame + 410));

    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_TRUE(near(shot("result"), test::ResultRankBox, Rank3));
    EXPECT_EQ(storedCareer("Meringue"), std::make_pair(3, 250));
}

namespace
{

// content/scenes/Mixing/Blender.scene: the base and the lid; the switch of
// content/movies/MixingButton.menu, bottom right.
const SRgb BlenderBase{60, 60, 70}, Lid{40, 40, 40}, HintRing{255, 140, 0};
const SProjection Switch{422, 246}, Ring{376, 246};

//! Smoothie (Level_1) up to the food dropped in by a downward swipe over
//! the blender; the switch is ready 100 frames on.
test::RoadScript smoothieWithTheFoodIn()
{
    test::RoadScript s;
    s.road(1, 4);
    s.shot(1722, "waiting");
    s.dropIntoBlender(1726);
    return s;
}

} // namespace

// The motor spins up over its 2 s start clip: held 1.9 s, then let go for
// 0.5 s and held 0.73 s in turn, the speed stays inside the band (30 to 70
// of the bar) and the food is mixed within 11 s: GREATs and rank 3. Each
// pulse spins up a little less than the pause spins down, so the speed
// keeps below the red (held 0.75 s, the pulses balance and the motor runs
// into the red). The switch's release reaches the game at its movie's next
// frame, so the pulses' lengths, and with them the points, follow the
// phase of the headless clock's 17, 17, 16 ms frames: the inputs stand on
// the phase they were tuned on.
TEST_F(CookgamePrep2, MixingPulsedInTheBandRanksThree)
{
    test::RoadScript s = smoothieWithTheFoodIn();
    s.shot(1806, "dropped");
    s.shot(1896, "spinning");
    const long frame = s.pulseBlender(1836, 44);
    s.shot(frame + 200, "score");
    // Level_1 to its end: the game menu, a GREAT in play, the final result.
    s.shot(1170, "menu");
    s.shot(2076, "badge");
    s.tap(frame + 220, 240, 262); // OK
    s.shot(frame + 490, "result");
    ASSERT_TRUE(play(s, frame + 500));

    EXPECT_TRUE(
        near(shot("menu"), test::RecipeIconAt, test::paintedPixel("Recipe_Smoothie.tga", 32, 32)));
    EXPECT_TRUE(near(shot("badge"), test::BadgeStrip, test::GreatBadge));
    EXPECT_TRUE(near(shot("result"), test::ResultRankBox, Rank3));
    EXPECT_TRUE(near(shot("waiting"), test::projectOnWorkTopZ(0, -8, 3), BlenderBase));
    EXPECT_FALSE(near(shot("waiting"), test::projectOnWorkTopZ(0, 0, 27.5), Lid));
    test::PngImage image = shot("dropped");
    EXPECT_TRUE(near(image, test::projectOnWorkTopZ(0, -8, 3), BlenderBase));
    EXPECT_TRUE(near(image, test::projectOnWorkTopZ(0, 0, 27.5), Lid));
    // The switch's hint ring shows once the food is in, until it is touched.
    EXPECT_TRUE(near(image, Ring, HintRing));
    EXPECT_FALSE(near(shot("spinning"), Ring, HintRing));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedCareer("Smoothie"), std::make_pair(3, 150));
}

// Held down from the start: past the start clip the motor runs in the red
// zone, a BAD after 500 ms, and nothing more is mixed until time is up.
TEST_F(CookgamePrep2, MixingHeldInTheRedZoneRanksZero)
{
    test::RoadScript s = smoothieWithTheFoodIn();
    s.touch(1836, "began", Switch);
    // Time is up about frame 5366; the motor then runs down before the score.
    const long end = 5906;
    s.touch(5306, "ended", Switch);
    s.shot(end, "score");
    ASSERT_TRUE(play(s, end + 10));

    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_EQ(storedCareer("Smoothie"), std::make_pair(0, 10));
}

// Failed, "Try this recipe again?" answered Yes and Go pressed in the game
// menu: the game starts and plays as it does from the recipe menu. Played
// from Go as the game ranked three above, it comes to the same three
// GREATs, and the recipe's points are those of the new run alone.
TEST_F(CookgamePrep2, AFailedMixingRetriedPlaysAsAFreshStart)
{
    test::RoadScript s = smoothieWithTheFoodIn();
    s.touch(1836, "began", Switch);
    s.touch(5306, "ended", Switch);
    s.tap(6120, 240, 262); // OK on the score screen
    s.shot(6400, "retry");
    s.tap(6420, 155, 222); // Yes
    const long go = 6619;
    s.tap(go, 420, 290);
    s.shot(go + 542, "waiting");
    s.dropIntoBlender(go + 546);
    s.shot(go + 626, "dropped");
    const long frame = s.pulseBlender(go + 656, 44);
    s.shot(frame + 200, "score");
    s.tap(frame + 220, 240, 262); // OK
    s.shot(frame + 490, "result");
    ASSERT_TRUE(play(s, frame + 500));

    EXPECT_TRUE(near(shot("retry"), {120, 235}, {65, 130, 65})) << "the dialog's Yes";
    EXPECT_EQ(outputLine("refused to start"), "");
    EXPECT_EQ(outputLine("Mixing:"), "");
    // The base's foot: the countdown's Go still stands over its middle.
    EXPECT_TRUE(near(shot("waiting"), test::projectOnWorkTopZ(0, -8, 1), BlenderBase));
    EXPECT_FALSE(near(shot("waiting"), test::projectOnWorkTopZ(0, 0, 27.5), Lid));
    const test::PngImage image = shot("dropped");
    EXPECT_TRUE(near(image, test::projectOnWorkTopZ(0, 0, 27.5), Lid));
    EXPECT_TRUE(near(image, Ring, HintRing));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_TRUE(near(shot("result"), test::ResultRankBox, Rank3));
    EXPECT_EQ(storedCareer("Smoothie"), std::make_pair(3, 150));
}

namespace
{

// Risotto (Level_1, content/scenes/Stirring): the bowl (radius 9, 6 high)
// at the board's centre, the whisk right of it. The finger circles over the
// rice (6.6 up), 6 cm round the bowl's axis, `step` degrees a frame. The
// contents turn by 40 times the degrees of 350 ms over 350, at most 20: in
// the band from 6 to 17.
const SRgb StirBowl{70, 150, 90}, WhiskHandle{150, 90, 40};

test::RoadScript stirred(double step, int frames)
{
    test::RoadScript s;
    s.road(1, 5);
    s.shot(1895, "bowl");
    s.tap(1905, test::projectOnWorkTopZ(16, 0, 6)); // the whisk
    SProjection at{};
    for (int i = 0; i < frames; ++i) {
        const double a = step * i * M_PI / 180.0;
        at = test::projectOnWorkTopZ(6 * std::cos(a), 6 * std::sin(a), 6.6);
        s.touch(1985 + i, i == 0 ? "began" : "moved", at);
    }
    s.shot(2045, "stirring");
    s.touch(1985 + frames, "ended", at);
    return s;
}

} // namespace

// 270 degrees a second (speed 10.8): in the band throughout, the rice goes
// through its five stages in about 10 s, a GREAT every 2.5 s: rank 3.
TEST_F(CookgamePrep2, StirringInTheBandRanksThree)
{
    test::RoadScript s = stirred(4.5, 720);
    s.shot(3045, "score");
    ASSERT_TRUE(play(s, 3055));

    EXPECT_TRUE(near(shot("bowl"), test::projectOnWorkTopZ(0, -9, 2), StirBowl));
    // Sixty frames in, the finger points over the rice's front: the whisk
    // is held in the bowl, its handle rising from the rice a little right
    // of and behind the fingertip.
    EXPECT_TRUE(near(shot("stirring"), test::projectOnWorkTopZ(3, -1.5, 11), WhiskHandle));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedCareer("Risotto").first, 3);
}

// 720 degrees a second: over the band, a BAD every second and nothing
// stirred until the minute is up: rank 0.
TEST_F(CookgamePrep2, StirringTooFastRanksZero)
{
    test::RoadScript s = stirred(12, 3700);
    s.shot(5505, "score");
    ASSERT_TRUE(play(s, 5515));

    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_EQ(storedCareer("Risotto").first, 0);
}

namespace
{

// Fruit Tart (Level_2, content/scenes/Seasoning): the tart lies on the
// kitchen's board (the station "TartZ" lays it where "WorkTopZ" is), seen
// by its own camera in front of it and above, turning 0.6 rad a second
// under the target spot at its right; strawberries (kind 1) and kiwis (kind
// 2) take turns on it, each about 1.75 s, and the target asks for one kind
// or the other (the game's random pick, the same on every run). A shake:
// the phone tipped to x 0.5 g, then to y -0.5 g three frames on. The
// recipe's glazing follows: chosen in the game menu and left alone until
// its time is up, it adds no points, and the recipe's score is the
// seasoning's.
const test::SStationView Tart{{-30, 92, -62}, {-30, 128, -28}, {-30, 95, -65}, 60};
const SRgb Custard{250, 230, 160}, KitchenBoard{225, 190, 140}, Worktop{250, 245, 240},
    TargetStrawberry{186, 89, 111};

test::RoadScript shaken(const std::vector<long>& frames)
{
    test::RoadScript s;
    s.road(2, 1);
    s.line(1700, "tilt 0 0 -1");
    s.shot(2000, "tart");
    for (const long frame : frames) {
        s.line(frame, "tilt 0.5 0 -0.8");
        s.line(frame + 3, "tilt 0 -0.5 -0.8");
        s.line(frame + 6, "tilt 0 0 -1");
    }
    s.shot(5500, "score");
    s.tap(5510, 240, 262); // OK
    s.tap(5800, 126, 146); // the glazing's slot
    s.tap(5820, 420, 290); // Go
    s.shot(10200, "glazed");
    return s;
}

} // namespace

// Shaken while the fruit under the target is of its kind: five GOODs. The
// game ranks nothing; the points count.
TEST_F(CookgamePrep2, SeasoningShakenOverMatchingFruitIsGood)
{
    ASSERT_TRUE(play(shaken({1821, 1925, 2240, 2869, 2975}), 10210));

    // The tart's custard between its fruits, the kitchen's board beside it
    // and the worktop beyond; the target's spot round the fruit on it.
    const test::PngImage image = shot("tart");
    EXPECT_TRUE(near(image, test::projectOnStation(Tart, 0, 0, 3.3), Custard));
    EXPECT_TRUE(near(image, test::projectOnStation(Tart, 17, -10, 0), KitchenBoard));
    EXPECT_TRUE(near(image, test::projectOnStation(Tart, -26, 10, 0), Worktop));
    EXPECT_TRUE(near(image, test::projectOnStation(Tart, 10.6, 0, 3.45), TargetStrawberry));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_TRUE(near(shot("glazed"), RankBox, Rank0));
    EXPECT_EQ(storedCareer("FruitTart"), std::make_pair(0, 150));
}

// Shaken while the other kind passes: five BADs.
TEST_F(CookgamePrep2, SeasoningShakenOverTheOtherFruitIsBad)
{
    ASSERT_TRUE(play(shaken({2030, 2135, 2345, 2450, 2555}), 10210));

    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_EQ(storedCareer("FruitTart"), std::make_pair(0, 50));
}

namespace
{

// Honey Cake (Level_2, content/scenes/Glaze): the cake's face stands upright
// at the board's middle (radius 8, the plane z -1 of the station), the brush
// rests at x 9 and the honey bowl stands at (15, 5). The brush follows the
// finger by its handle's point 6 above the bristles, on the cake's plane.
const SRgb CakeFace{175, 113, 52}, GlazedFace{194, 153, 32}, Board{225, 190, 140};

SProjection onCake(double x, double y)
{
    return test::projectOnWorkTopNear(x, y, -1);
}

//! Rows 1.2 apart across the face from the top down, the bristles a unit a
//! frame; the finger lifted and the brush dipped every 110 frames, well
//! before a dip's 121 dabs run out. The frame after the last row.
long brushRows(test::RoadScript& s, long frame)
{
    std::vector<std::pair<double, double>> path;
    int way = 1;
    for (double y = 7.4; y > -7.6; y -= 1.2, way = -way) {
        const double w = std::sqrt(std::max(0.0, 64.0 - y * y));
        const double from = -w * way, to = w * way;
        const int steps = static_cast<int>(std::fabs(to - from)) + 1;
        for (int i = 0; i <= steps; ++i)
            path.emplace_back(from + (to - from) * i / steps, y);
    }
    const size_t stroke = 110;
    for (size_t first = 0; first < path.size(); first += stroke) {
        const size_t n = std::min(stroke, path.size() - first);
        SProjection at{};
        for (size_t i = 0; i < n; ++i) {
            at = onCake(path[first + i].first, path[first + i].second + 6.0);
            s.touch(frame + static_cast<long>(i), i == 0 ? "began" : "moved", at);
        }
        s.touch(frame + static_cast<long>(n), "ended", at);
        frame += static_cast<long>(n) + 2;
        if (first + stroke < path.size()) {
            s.tap(frame, onCake(15, 5)); // the bowl: a dip
            frame += 70;
        }
    }
    return frame;
}

} // namespace

// Honey Cake played well: the brush taken, dipped, and brushed in rows over
// the face until 80 % of it is covered in about nine seconds, a GREAT and no
// BAD: rank 3.
TEST_F(CookgamePrep2, GlazingBrushedOverTheCakeRanksThree)
{
    test::RoadScript s;
    s.road(2, 2);
    s.shot(1890, "resting");
    s.tap(1900, onCake(9, 4));  // the brush's handle
    s.tap(1920, onCake(15, 5)); // the bowl, open once the brush is taken
    s.shot(1930, "dipping");
    const long frame = brushRows(s, 1980);
    s.shot(frame + 5, "glazed");
    s.shot(frame + 400, "score");
    ASSERT_TRUE(play(s, frame + 410));

    const test::PngImage resting = shot("resting");
    EXPECT_TRUE(near(resting, onCake(-5, 4), CakeFace));
    EXPECT_TRUE(near(resting, onCake(9, 6), {120, 70, 30})); // the brush's handle
    EXPECT_TRUE(near(resting, onCake(15, 5), Board));        // the bowl waits unseen
    // Once the brush is taken the bowl shows, honey in its blinking rim.
    EXPECT_FALSE(near(shot("dipping"), onCake(15, 5), Board, 30));
    // Where the rows passed, the honey painted into the cake's face shows.
    EXPECT_TRUE(near(shot("glazed"), onCake(-5, 4), GlazedFace, 25));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedCareer("HoneyCake"), std::make_pair(3, 50));
}

// Honey Cake seen by the board's nearer camera: the cake in the middle, the
// brush resting at its right. Never dipped, the brush paints nothing until the minute is up: rank
// 0.
TEST_F(CookgamePrep2, GlazingNeverDippedRanksZero)
{
    test::RoadScript s;
    s.road(2, 2);
    s.shot(1900, "cake");
    s.shot(5400, "score");
    ASSERT_TRUE(play(s, 5410));

    const test::PngImage image = shot("cake");
    EXPECT_TRUE(near(image, onCake(-5, 4), CakeFace));
    EXPECT_TRUE(near(image, {296, 140}, {120, 70, 30})); // the brush's handle
    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_EQ(storedCareer("HoneyCake"), std::make_pair(0, 0));
}
