// The level strip's locks in the real game, on either landscape side: on a
// fresh save, Level_5 (the last, locked) brought in front by four swipes
// takes no tap anywhere on its picture, the screen staying as it was and no
// recipe menu coming up; a swipe back brings in Level_4, open, whose
// picture takes a tap at its edge and opens its recipes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/CookgameRun.h"

namespace
{

//! The side the phone is held on: turned to the right, the game lays out
//! the same picture upside down, so its points lie mirrored through the
//! centre on the script's and the screenshots' picture.
struct SHeldSide
{
    const char* Name;
    bool Right;
};

void PrintTo(const SHeldSide& side, std::ostream* out)
{
    *out << side.Name;
}

//! Points of the level in front's picture (content/movies/LevelMenu2.menu:
//! the icon covers 150 to 330 across and 44 to 180 down), near its corners
//! and away from its lock in the middle (210 to 270, 92 to 132).
const test::SScreenPoint PictureSpots[] = {{170, 60}, {190, 174}, {300, 60}, {300, 170}};

class CookgameLevelLock : public test::CookgameRun, public ::testing::WithParamInterface<SHeldSide>
{
protected:
    //! A point of the game's layout on the picture of the side played.
    test::SScreenPoint at(test::SScreenPoint p) const
    {
        return GetParam().Right ? test::SScreenPoint{480 - p.X, 320 - p.Y} : p;
    }
    void tap(test::RoadScript& s, long frame, test::SScreenPoint p) const { s.tap(frame, at(p)); }
    //! A swipe of the strip from the layout's point by dx.
    void swipe(test::RoadScript& s, long frame, test::SScreenPoint from, int dx) const
    {
        const test::SScreenPoint p = at(from);
        s.swipe(frame, p.X, p.Y, GetParam().Right ? -dx : dx);
    }
};

} // namespace

TEST_P(CookgameLevelLock, ALockedLevelTakesNoTapOnItsPictureAndAnOpenOneTakesOneAtItsEdge)
{
    test::RoadScript s;
    s.tap(50, 130, 86); // English
    // Held on its other side long enough for the game to turn.
    for (long frame = 60; GetParam().Right && frame < 160; ++frame)
        s.line(frame, "tilt 1 0 0");
    tap(s, 610, {130, 102}); // Career
    for (int i = 0; i < 4; ++i)
        swipe(s, 700 + 60 * i, {400, 185}, -300);
    s.shot(980, "locked");
    long frame = 990;
    for (const test::SScreenPoint spot : PictureSpots) {
        tap(s, frame, spot);
        frame += 30;
    }
    // Past the frames a recipe menu takes to come up after a tap.
    s.shot(frame + 80, "tapped");
    swipe(s, frame + 90, {100, 185}, 300);
    s.shot(frame + 170, "open");
    tap(s, frame + 180, PictureSpots[3]);
    s.shot(frame + 260, "recipes");
    ASSERT_TRUE(run(COOKGAME_EXE, s, frame + 270)) << output();

    const test::PngImage locked = shot("locked");
    ASSERT_EQ(locked.Width, 480u);
    EXPECT_EQ(shot("tapped").RGBA, locked.RGBA);
    // The movie sent no start of the locked level.
    EXPECT_EQ(outputLine("is locked"), "");
    EXPECT_NE(shot("open").RGBA, locked.RGBA);
    // The recipe menu shows the level's picture at three quarters of its
    // size from (352, 14) (content/movies/RecipeMenu2.menu).
    const test::SRgb picture = test::paintedPixel("scene4.tga", 80, 28);
    EXPECT_TRUE(near(shot("recipes"), at({412, 35}), picture));
    EXPECT_FALSE(near(shot("open"), at({412, 35}), picture));
}

INSTANTIATE_TEST_SUITE_P(Sides, CookgameLevelLock,
                         ::testing::Values(SHeldSide{"Left", false}, SHeldSide{"Right", true}),
                         [](const ::testing::TestParamInfo<SHeldSide>& info) {
                             return std::string(info.param.Name);
                         });
