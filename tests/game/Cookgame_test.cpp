#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

#include "tests/support/PngImage.h"

// The content written next to cookgame at build time: with a language known
// the game shows the splash, whose end sends "Skip", then the main menu; with
// none it opens the language menu first. Each run has a save folder of its own.
struct SRun
{
    const char* Name;
    const char* Language;
    // Scripted input played into the run, when set.
    const char* Script;
    // A landscape pixel inside a button and the button's idle colour.
    unsigned X, Y;
    uint8_t R, G, B;
};

class CookgameRun : public ::testing::TestWithParam<SRun>
{
};

TEST_P(CookgameRun, HeadlessRunReachesTheFirstMenu)
{
    const SRun& run = GetParam();
    // A folder of its own, as other test processes may run the same case.
    std::string dir = ::testing::TempDir() + "cookgame-" + run.Name + "-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string shot = dir + "/shot.png";
    const std::string script = dir + "/input.txt";
    std::string command;
    if (run.Script)
        command = "printf '" + std::string(run.Script) + "' > " + script + " && ";
    command += "XDG_DATA_HOME=" + dir + " LANGUAGE=" + run.Language + " " + COOKGAME_EXE +
               " --headless --frames 600 --screenshot " + shot +
               (run.Script ? " --input " + script : std::string()) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    test::PngImage image;
    ASSERT_TRUE(image.read(shot));
    ASSERT_EQ(image.Width, 480u);
    ASSERT_EQ(image.Height, 320u);
    const size_t at = (size_t(run.Y) * image.Width + run.X) * 4;
    EXPECT_NEAR(image.RGBA[at], run.R, 8);
    EXPECT_NEAR(image.RGBA[at + 1], run.G, 8);
    EXPECT_NEAR(image.RGBA[at + 2], run.B, 8);
    // Between the buttons the picture is the cleared black.
    EXPECT_EQ(image.RGBA[(size_t(70) * image.Width + 240) * 4], 0);
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CookgameRun,
    ::testing::Values(SRun{"MainMenuInEnglish", "en", nullptr, 155, 285, 60, 120, 140},
                      SRun{"MainMenuInGerman", "de", nullptr, 155, 285, 60, 120, 140},
                      SRun{"LanguageMenu", "xx", nullptr, 45, 70, 190, 85, 45},
                      // English chosen by a tap, then an interruption.
                      SRun{"LanguageTappedThenInterrupted", "xx",
                           "30f touch 1 began 100 86\\n"
                           "33f touch 1 ended 100 86\\n"
                           "100f resign\\n120f become\\n",
                           155, 285, 60, 120, 140},
                      // The run ends in the background: its picture is the
                      // last frame drawn, the one before the resign.
                      SRun{"EndsInTheBackground", "xx", "100f resign\\n", 45, 70, 190, 85, 45}),
    [](const ::testing::TestParamInfo<SRun>& info) { return std::string(info.param.Name); });

TEST(Cookgame, RefusesUnknownOptions)
{
    const std::string command = std::string(COOKGAME_EXE) + " --bogus 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
