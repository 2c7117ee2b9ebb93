// The tutorial of a mini-game as a player meets it, in one headless cookgame
// on a fresh save: the first play of cutting (Garden Salad, Level_1) shows
// it over the darkened kitchen and Skip leads on to the countdown, where
// "How to play" of the pause menu shows it again over the veiled game and
// leads back to the pause menu while the game's clock stands; the second
// play goes from the intro straight to the countdown; with the options'
// Tutorials switch On, the third shows it again.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CookgameRun.h"

namespace
{

using test::SRgb;
using test::SScreenPoint;

//! Buttons of the pause menu (content/movies/IGM_2.menu), its confirmation
//! (PopupMenu2.menu) and the options (OPTIONS.menu).
const SScreenPoint Pause{448, 32}, Resume{240, 68}, Quit{240, 152}, HowToPlay{240, 196},
    Yes{155, 222}, Options{350, 214}, TutorialsOn{185, 186}, OptionsBack{60, 290};

//! Spots of the kitchen outside the tutorial's and the pause menu's panels.
const SScreenPoint KitchenSpots[] = {{20, 100}, {440, 200}, {240, 300}};

class TutorialRoad : public test::RoadScript
{
public:
    //! From the main menu at the frame to Go on cutting; Go's lift.
    long toCutting(long frame)
    {
        tap(frame, 130, 102);       // Career
        tap(frame + 60, 240, 110);  // Level_1 in the middle
        tap(frame + 100, 190, 36);  // Garden Salad
        tap(frame + 140, 50, 146);  // cutting
        tap(frame + 160, 420, 290); // Go
        return frame + 170;
    }

    //! The game left from the pause menu, the pause button tapped at the
    //! frame; the frame by which the main menu is back.
    long quit(long frame)
    {
        tap(frame, Pause);
        tap(frame + 15, Quit);
        tap(frame + 30, Yes);
        return frame + 230;
    }
};

//! Frames from Go's lift to: the kitchen's first picture, the countdown's
//! "Three" and the play, its pause button taking taps, without a tutorial.
constexpr long kKitchen = test::kTutorialAfterGo - 37, kThree = 315, kPlay = 560;

class CookgameTutorial : public test::CookgameRun
{
protected:
    bool play()
    {
        TutorialRoad s;
        s.tap(50, 130, 86);    // English
        s.tap(610, 130, 102);  // Career
        s.tap(1000, 240, 110); // Level_1
        s.tap(1080, 190, 36);  // Garden Salad
        s.tap(1160, 50, 146);  // cutting
        s.tap(1180, 420, 290); // Go
        long lift = 1190;
        s.shot(lift + kKitchen, "kitchen");
        s.passTutorial(lift, "first");
        s.shot(lift + kThree, "three");
        // The pause menu's tutorial, the clock read before and after.
        long frame = lift + kPlay;
        s.shot(frame, "playing");
        s.tap(frame, Pause);
        s.shot(frame + 60, "paused");
        s.tap(frame + 70, HowToPlay);
        s.shot(frame + 100, "howto");
        s.tap(frame + 160, test::TutorialSkip);
        s.shot(frame + 200, "backtomenu");
        s.tap(frame + 210, Resume);
        s.shot(frame + 216, "resumed");
        s.shot(frame + 300, "running");
        // The second play.
        lift = s.toCutting(s.quit(frame + 320));
        s.shot(lift + test::kTutorialAfterGo + 8, "second");
        s.shot(lift + kThree, "secondthree");
        // Tutorials On in the options, then the third play.
        frame = s.quit(lift + kPlay);
        s.tap(frame, Options);
        s.shot(frame + 55, "optionsoff");
        s.tap(frame + 60, TutorialsOn);
        s.shot(frame + 80, "options");
        s.tap(frame + 100, OptionsBack);
        lift = s.toCutting(frame + 200);
        s.shot(lift + test::kTutorialAfterGo + 8, "third");
        return sharedRun("tutorial", COOKGAME_EXE, s, lift + test::kTutorialAfterGo + 10 + s.Shift);
    }

    //! The countdown's word in the middle of the picture: its white glyphs.
    static bool countdown(const test::PngImage& image)
    {
        int white = 0;
        for (int y = 135; y < 176; ++y)
            for (int x = 180; x < 300; ++x)
                white += near(image, {x, y}, {255, 255, 255}, 5);
        return white > 100;
    }

    //! The stopwatch's face and digits (content/movies/Clock.menu).
    static bool sameStopwatch(const test::PngImage& a, const test::PngImage& b)
    {
        for (int y = 8; y < 44; ++y)
            for (int x = 8; x < 104; ++x)
                if (!near(a, {x, y}, pixel(b, x, y), 0))
                    return false;
        return true;
    }

    //! The spot in `dark` shows the one in `lit` at that share of its light.
    static ::testing::AssertionResult dimmed(const test::PngImage& dark, const test::PngImage& lit,
                                             SScreenPoint at, int tenths)
    {
        const SRgb p = pixel(lit, at.X, at.Y);
        if (p.R + p.G + p.B < 150)
            return ::testing::AssertionFailure() << "too dark to tell at " << at.X << ", " << at.Y;
        return near(dark, at, {p.R * tenths / 10, p.G * tenths / 10, p.B * tenths / 10}, 4);
    }
};

} // namespace

TEST_F(CookgameTutorial, TheFirstPlayShowsItOverTheDarkenedKitchenAndSkipLeadsToTheCountdown)
{
    ASSERT_TRUE(play()) << output();
    const test::PngImage first = shot("first");
    EXPECT_TRUE(showsTutorial(first));
    for (const SScreenPoint at : KitchenSpots)
        EXPECT_TRUE(dimmed(first, shot("kitchen"), at, 3));
    EXPECT_FALSE(showsTutorial(shot("three")));
    EXPECT_TRUE(countdown(shot("three")));
}

TEST_F(CookgameTutorial, HowToPlayShowsItOverTheVeiledGameAndLeadsBackToThePauseMenu)
{
    ASSERT_TRUE(play()) << output();
    const test::PngImage playing = shot("playing"), howto = shot("howto");
    EXPECT_TRUE(showsTutorial(howto));
    for (const SScreenPoint at : {KitchenSpots[0], KitchenSpots[1]}) {
        EXPECT_TRUE(dimmed(shot("paused"), playing, at, 3));
        EXPECT_TRUE(dimmed(howto, playing, at, 2));
        EXPECT_TRUE(dimmed(shot("backtomenu"), playing, at, 3));
    }
    // The pause menu's panel and its "How to play" at rest again.
    const test::PngImage back = shot("backtomenu");
    EXPECT_FALSE(showsTutorial(back));
    EXPECT_TRUE(near(back, {100, 40}, {40, 40, 70}));
    EXPECT_TRUE(near(back, {146, 182}, {80, 120, 170}));
    // The clock stood while the game slept under them, and runs again.
    EXPECT_TRUE(sameStopwatch(playing, shot("resumed")));
    EXPECT_FALSE(sameStopwatch(playing, shot("running")));
}

TEST_F(CookgameTutorial, TheSecondPlayGoesFromTheIntroStraightToTheCountdown)
{
    ASSERT_TRUE(play()) << output();
    EXPECT_FALSE(showsTutorial(shot("second")));
    EXPECT_TRUE(countdown(shot("secondthree")));
}

TEST_F(CookgameTutorial, WithTutorialsOnInTheOptionsItShowsAgain)
{
    ASSERT_TRUE(play()) << output();
    // The switch's mark under Off, then under On.
    const SRgb mark{250, 220, 90};
    EXPECT_TRUE(near(shot("optionsoff"), {285, 208}, mark));
    EXPECT_FALSE(near(shot("optionsoff"), {185, 208}, mark));
    EXPECT_TRUE(near(shot("options"), {185, 208}, mark));
    EXPECT_FALSE(near(shot("options"), {285, 208}, mark));
    EXPECT_TRUE(showsTutorial(shot("third")));
}
