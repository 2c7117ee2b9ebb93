// The pause menu played as a careless player would: cookgame headless with a
// fresh save folder, the menus' road to Tomato Soup's Memorize, the pause
// button, then two fingers on the menu's buttons at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CookgameRun.h"

namespace
{

// The pause menu's and the dialog's buttons (content/movies/IGM_2.menu,
// PopupMenu2.menu) and the colours they rest in.
const test::SScreenPoint Resume{240, 64}, Quit{240, 152}, No{325, 222}, Yes{155, 222};
const test::SRgb ResumeGreen{65, 130, 65}, YesGreen{65, 130, 65};

class CookgamePause : public test::CookgameRun
{
};

} // namespace

// Both fingers lift in one frame, the one on Quit after a last move: one
// finger at a time reaches the menu, so Quit alone asks its question, and
// No brings the menu back over the sleeping game.
TEST_F(CookgamePause, TwoFingersOnQuitAndResumeAskOneQuestionAndNoComesBack)
{
    test::RoadScript s;
    s.road(2, 5);
    s.line(1700, "tilt 0 0 -1");
    s.tap(1760, {448, 32}); // pause
    s.touch(1800, "began", Quit);
    s.line(1802, "touch 2 began 240 64");
    s.line(1810, "touch 2 ended 240 64");
    s.touch(1810, "moved", {Quit.X, Quit.Y + 1});
    s.touch(1810, "ended", {Quit.X, Quit.Y + 1});
    s.shot(1840, "question");
    s.tap(1850, No);
    s.shot(1900, "back");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 1901)) << output();
    EXPECT_EQ(output().find("AddressSanitizer"), std::string::npos);
    EXPECT_TRUE(near(shot("question"), Yes, YesGreen));
    const test::PngImage back = shot("back");
    EXPECT_TRUE(near(back, Resume, ResumeGreen));
    EXPECT_FALSE(near(back, Yes, YesGreen)) << "the question is gone";
}

// The music chooser's Back, on its top-level list, and its Close lift before
// the chooser's pop is applied: the chooser closes alone, the game stays and
// Go's place in the game menu finds no game menu. The game menu uncovered by
// a second pop started another game over the running one, which leaked.
TEST_F(CookgamePause, BackAndCloseOnTheMusicChooserTogetherReturnToTheGame)
{
    const test::SScreenPoint Music{392, 32}, Pause{448, 32}, Back{330, 282}, Go{420, 290};
    test::RoadScript s;
    s.road(2, 5);
    s.line(1700, "tilt 0 0 -1");
    s.tap(1760, Music);
    s.tap(1850, Back);
    // A second finger taps Close within the frame Back's command comes in.
    s.line(1855, "touch 2 began 400 282");
    s.line(1855, "touch 2 ended 400 282");
    s.shot(1880, "closed");
    s.tap(1900, Go);
    s.line(1920, "terminate");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 1930)) << output();
    EXPECT_EQ(output().find("AddressSanitizer"), std::string::npos);
    const test::PngImage closed = shot("closed");
    EXPECT_TRUE(near(closed, Pause, {200, 60, 160})) << "the game's pause button";
    EXPECT_FALSE(near(closed, Go, {65, 130, 65})) << "no game menu over the game";
}
