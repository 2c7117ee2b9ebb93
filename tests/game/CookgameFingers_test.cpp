// Two fingers on the online section's sign-in page, run as a person would:
// cookgame headless on a fresh save, English, then KestruneLive; finger 1
// goes down on the user-name field and stays while finger 2 taps Back, then
// finger 1 lifts on the field. Only the first finger acts: the text entry
// opens over the sign-in page, which is still there when its OK writes
// back, and the game goes on and ends cleanly with its save whole.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CookgameRun.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"
#include "tests/support/ReadFile.h"
#include "tools/content/MovieDescription.h"

namespace
{

//! The centre of a button of a menu movie's description, on the picture.
test::SScreenPoint buttonOf(const std::string& movie, const std::string& name)
{
    tools::content::SMovieDescription description;
    std::string error;
    EXPECT_TRUE(tools::content::SMovieDescription::parse(
        test::readFile(std::string(VIZ_SOURCE_DIR "/content/movies/") + movie + ".menu"), movie,
        description, error))
        << error;
    for (const auto& b : description.Buttons)
        if (b.Name == name)
            return {(b.Area.XMin + b.Area.XMax) / 40, (b.Area.YMin + b.Area.YMax) / 40};
    ADD_FAILURE() << "no button " << name;
    return {0, 0};
}

//! When the second finger goes down and up, and the first lifts, in
//! frames after the first went down on the field; the first finger
//! trembles on the field (a move) two frames before it lifts.
struct SOrder
{
    const char* Name;
    long SecondDown, SecondUp, FirstUp;
};

class CookgameFingers : public test::CookgameRun, public ::testing::WithParamInterface<SOrder>
{
};

// The sign-in page's user-name field and back button, and the text entry's
// OK, on the landscape picture.
const test::SScreenPoint kNameField{241, 118};
const test::SScreenPoint kBack{40, 271};
const test::SScreenPoint kOk{440, 115};

} // namespace

TEST_P(CookgameFingers, TheSignInPageFollowsTheFirstFingerOnly)
{
    const SOrder order = GetParam();
    const test::SScreenPoint online = buttonOf("MM2", "btnZorvet");
    test::InputScriptWriter s;
    s.tap(50, 130, 86, 4); // English
    s.tap(340, online.X, online.Y, 4);
    const long down = 440;
    s.shot(down - 2, "signin");
    s.touch(down, "began", kNameField.X, kNameField.Y);
    s.line(down + order.SecondDown,
           "touch 2 began " + std::to_string(kBack.X) + " " + std::to_string(kBack.Y));
    s.line(down + order.SecondUp,
           "touch 2 ended " + std::to_string(kBack.X) + " " + std::to_string(kBack.Y));
    s.touch(down + order.FirstUp - 2, "moved", kNameField.X + 1, kNameField.Y);
    s.touch(down + order.FirstUp, "ended", kNameField.X + 1, kNameField.Y);
    const long after = down + order.FirstUp;
    s.shot(after + 20, "entry");
    // OK writes what the entry holds (nothing typed) back to the page.
    s.tap(after + 30, kOk.X, kOk.Y, 4);
    s.shot(after + 60, "after");
    // The page's own back leaves the section for the main menu.
    s.tap(after + 70, kBack.X, kBack.Y, 4);
    s.shot(after + 260, "main");
    const bool ran = run(COOKGAME_EXE, s, after + 270);
    const std::string printed = output();
    EXPECT_TRUE(ran) << printed;
    for (const char* report : {"Sanitizer", "runtime error", "heap-use-after-free"})
        EXPECT_EQ(printed.find(report), std::string::npos) << printed;
    EXPECT_EQ(test::saveIntegrity(Dir + "/cookgame/record.db"), "ok");

    // The entry's title band over the section's background, where the
    // sign-in page showed its field; after OK the page is back as it was.
    const test::PngImage signin = shot("signin");
    const test::PngImage entry = shot("entry");
    const test::PngImage back = shot("after");
    ASSERT_EQ(signin.Width, 480u);
    EXPECT_NE(signin.RGBA, entry.RGBA) << "the text entry opened";
    EXPECT_EQ(signin.RGBA, back.RGBA) << "the sign-in page is back";
    // Back on the sign-in page left the section: the main menu shows.
    EXPECT_NE(back.RGBA, shot("main").RGBA);
}

// The second finger's tap ends before the first lifts, the first lifts
// while the second still holds Back, and the two lift in the same frame.
INSTANTIATE_TEST_SUITE_P(Orders, CookgameFingers,
                         ::testing::Values(SOrder{"SecondTapsFirst", 20, 24, 28},
                                           SOrder{"FirstLiftsUnderSecond", 20, 40, 30},
                                           SOrder{"BothLiftTogether", 20, 30, 30}),
                         [](const ::testing::TestParamInfo<SOrder>& info) {
                             return std::string(info.param.Name);
                         });
