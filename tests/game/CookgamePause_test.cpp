// The pause menu played as a careless player would: cookgame headless with a
// save folder that has seen every tutorial, the menus' road to Tomato Soup's
// Memorize, the pause button, then two fingers on the menu's buttons at once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CookgameRun.h"

namespace
{

// The pause menu's and the dialog's buttons (content/movies/IGM_2.menu,
// PopupMenu2.menu) and the colours they rest in.
const test::SScreenPoint Resume{240, 64}, Quit{240, 152}, No{325, 222}, Yes{155, 222};
const test::SRgb ResumeGreen{65, 130, 65}, YesGreen{65, 130, 65};

class CookgamePause : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgamePause() { TutorialsSeen = true; }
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

namespace
{

//! The frames of the resigns before the one become at 1252.
struct SResigns
{
    const char* Name;
    std::vector<long> At;
};

void PrintTo(const SResigns& c, std::ostream* out)
{
    *out << c.Name;
}

class CookgameBackground : public test::CookgameRun, public ::testing::WithParamInterface<SResigns>
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameBackground() { TutorialsSeen = true; }
};

} // namespace

// Smoothie's Go, the game sent to the background two frames after the
// lift (again 38 frames later, with no become between) and back 60 frames
// (12 s) after the first: the loading screen still stays its 3 s in the
// foreground before the kitchen shows.
TEST_P(CookgameBackground, TheLoadingScreenCountsOnlyTimeInTheForeground)
{
    const test::SRgb Sky{150, 200, 240}; // the kitchen's window
    test::RoadScript s;
    s.road(1, 4); // Go lifted at 1190
    for (long at : GetParam().At)
        s.line(at, "resign");
    s.line(1252, "become");
    s.shot(1272, "back");
    s.shot(1402, "later");
    s.shot(1452, "kitchen");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 1460)) << output();
    const test::SScreenPoint Window{20, 20}, Bar{150, 195};
    for (const char* name : {"back", "later"}) {
        EXPECT_FALSE(near(shot(name), Window, Sky)) << name;
        EXPECT_TRUE(near(shot(name), Bar, {230, 170, 70})) << name << ": the loading bar";
    }
    EXPECT_TRUE(near(shot("kitchen"), Window, Sky));
}

INSTANTIATE_TEST_SUITE_P(LifeCycle, CookgameBackground,
                         ::testing::Values(SResigns{"OneResign", {1192}},
                                           SResigns{"TwoResigns", {1192, 1230}}),
                         [](const ::testing::TestParamInfo<SResigns>& info) {
                             return std::string(info.param.Name);
                         });

namespace
{

//! When Restart and Yes are tapped: frames after the pause menu is up, and
//! after the dialog is. On these the dialog's Yes answers one, two or three
//! frames after its lift, on each phase of the 17, 17, 16 ms clock.
struct SRestartTiming
{
    int Restart, Yes;
};

void PrintTo(const SRestartTiming& c, std::ostream* out)
{
    *out << c.Restart << " " << c.Yes;
}

class CookgameRestart : public test::CookgameRun,
                        public ::testing::WithParamInterface<SRestartTiming>
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameRestart() { TutorialsSeen = true; }
};

//! Some light in the picture: it is not a black frame.
bool lit(const test::PngImage& image)
{
    for (unsigned y = 0; y < image.Height; y += 4)
        for (unsigned x = 0; x < image.Width; x += 4)
            if (image.at(x, y, 0) > 150 || image.at(x, y, 1) > 150 || image.at(x, y, 2) > 150)
                return true;
    return false;
}

} // namespace

// Smoothie restarted from the pause menu: the dialog gives way to
// "Loading…" with no black frame between, and the kitchen is back 185
// frames after the finger left Yes, whichever frame Yes answered in.
TEST_P(CookgameRestart, TheKitchenComesBackAtTheSameFrameAfterTheLiftWithNoBlackFrame)
{
    const SRestartTiming& c = GetParam();
    const test::SScreenPoint Pause{448, 32}, Restart{240, 108};
    const test::SRgb Sky{150, 200, 240}; // the kitchen's window
    test::RoadScript s;
    s.road(1, 4);
    s.tap(1800, Pause);
    s.tap(1850 + c.Restart, Restart);
    const long lift = 1904 + c.Restart + c.Yes;
    s.tap(lift - 4, Yes);
    for (int k = 1; k <= 5; ++k)
        s.shot(lift + k, "after" + std::to_string(k));
    s.shot(lift + 184, "loading");
    s.shot(lift + 185, "kitchen");
    ASSERT_TRUE(run(COOKGAME_EXE, s, lift + 190)) << output();
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(lit(shot("after" + std::to_string(k)))) << k;
    EXPECT_FALSE(near(shot("loading"), {20, 20}, Sky));
    EXPECT_TRUE(near(shot("kitchen"), {20, 20}, Sky));
}

INSTANTIATE_TEST_SUITE_P(Timings, CookgameRestart,
                         ::testing::Values(SRestartTiming{0, 0}, SRestartTiming{0, 1},
                                           SRestartTiming{1, 4}, SRestartTiming{2, 3},
                                           SRestartTiming{7, 4}),
                         [](const ::testing::TestParamInfo<SRestartTiming>& info) {
                             return "Restart" + std::to_string(info.param.Restart) + "Yes" +
                                    std::to_string(info.param.Yes);
                         });
