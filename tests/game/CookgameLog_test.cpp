// What a headless cookgame run prints and writes besides the game: its log
// at the default and the debug level, the one line of a machine without
// sound output, the screenshots of script lines that name no file and the
// last picture however the run ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CookgameRun.h"

namespace
{

//! The lines of the text that hold the part.
size_t linesWith(const std::string& text, const std::string& part)
{
    std::istringstream in(text);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

class CookgameOutput : public test::CookgameRun
{
protected:
    //! cookgame run headless on the script until it writes the picture the
    //! script names `marker`, then sent the signals in turn; its exit
    //! status, -1 when it did not start or ended without writing the
    //! marker. The frame count bounds the wait: without the marker the run
    //! ends by itself.
    int runUntil(const test::InputScriptWriter& script, const std::string& marker,
                 std::initializer_list<int> signals, long frames, const std::string& options)
    {
        std::ofstream(Dir + ".txt") << script.script();
        // The shell tells its process id, which cookgame then takes over.
        const std::string command = "cd " + Dir + " && echo $$ && exec env XDG_DATA_HOME=" + Dir +
                                    " LANGUAGE=xx " + COOKGAME_EXE + " --headless --frames " +
                                    std::to_string(frames) + " --input " + Dir + ".txt " + options +
                                    " 2>&1";
        std::string printed;
        bool signalled = false;
        const int status = runActingOnFile(
            command, marker,
            [&](const std::string& sofar) {
                const long pid = std::atol(sofar.c_str());
                signalled = pid > 0;
                for (const int signal : signals)
                    signalled = signalled && ::kill(pid_t(pid), signal) == 0;
            },
            printed);
        return signalled ? status : -1;
    }

    //! The main menu's buttons in their colours (content/movies/MM2.menu),
    //! black between them.
    static void expectMainMenu(const test::PngImage& picture)
    {
        ASSERT_EQ(picture.Width, 480u);
        const struct
        {
            test::SScreenPoint At;
            test::SRgb Colour;
        } points[] = {{{215, 120}, {190, 85, 45}},  {{435, 120}, {50, 130, 75}},
                      {{215, 176}, {150, 100, 60}}, {{435, 176}, {70, 110, 180}},
                      {{215, 232}, {130, 80, 160}}, {{435, 232}, {100, 100, 110}},
                      {{325, 288}, {60, 120, 140}}, {{240, 70}, {0, 0, 0}}};
        for (const auto& p : points)
            EXPECT_TRUE(near(picture, p.At, p.Colour));
    }
};

struct SLevel
{
    const char* Name;
    const char* Environment;
    bool Debug;
};

class CookgameLogLevel : public test::CookgameRun, public ::testing::WithParamInterface<SLevel>
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameLogLevel() { TutorialsSeen = true; }
};

} // namespace

TEST_F(CookgameOutput, WithoutSoundOutputOneLineSaysSoAndTheLibrariesStayQuiet)
{
    // ALSA's own printing, on a device no machine has; a resign and a
    // become probe the sound again and print developers' lines.
    const std::string conf = Dir + "/alsoft.conf";
    std::ofstream(conf) << "[alsa]\ndevice = no-such-device\n";
    test::InputScriptWriter s;
    s.line(20, "resign");
    s.line(22, "become");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 60, {}, "ALSOFT_DRIVERS=alsa ALSOFT_CONF=" + conf));
    const std::string out = output();
    EXPECT_EQ(linesWith(out, "[Debug"), 0u) << out;
    EXPECT_EQ(linesWith(out, "[Interrupt]"), 0u) << out;
    EXPECT_EQ(linesWith(out, "sound output"), 1u) << out;
    EXPECT_EQ(linesWith(out, "no sound output: playing silently (Error opening output device)"), 1u)
        << out;
    EXPECT_EQ(linesWith(out, "ALSA lib"), 0u) << out;
    EXPECT_EQ(linesWith(out, "AL lib"), 0u) << out;
}

TEST_F(CookgameOutput, ScreenshotLinesWithoutAFileAreNumberedBesideTheLastPicture)
{
    test::InputScriptWriter s;
    s.line(20, "screenshot");
    s.line(30, "screenshot named.png");
    s.line(40, "screenshot");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 50, "--screenshot " + Dir + "/last.png"));
    for (const char* name : {"last-1", "named", "last-2", "last"}) {
        const test::PngImage picture = shot(name);
        EXPECT_EQ(picture.Width, 480u) << name;
        EXPECT_EQ(picture.Height, 320u) << name;
    }
    EXPECT_EQ(linesWith(output(), "rejected"), 0u) << output();
}

// The last picture is the whole frame the run reached, whether a frame
// count, the script or a signal ends it.
TEST_F(CookgameOutput, ARunEndedByItsScriptLeavesThePictureOfTheMenuItReached)
{
    test::InputScriptWriter s;
    s.tap(50, 130, 86, 4); // English
    s.line(400, "terminate");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 0, "--screenshot " + Dir + "/last.png"));
    expectMainMenu(shot("last"));
}

namespace
{

// SIGTERM, and SIGHUP from the terminal the game was started in when it closes.
class CookgameSignal : public CookgameOutput, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(CookgameSignal, ARunEndedByASignalLeavesThePictureOfTheMenuItReached)
{
    test::InputScriptWriter s;
    s.tap(50, 130, 86, 4); // English
    s.shot(400, "menu");   // once the main menu shows
    ASSERT_EQ(runUntil(s, "menu.png", {GetParam()}, 4000, "--screenshot " + Dir + "/last.png"), 0);
    expectMainMenu(shot("last"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CookgameSignal, ::testing::Values(SIGTERM, SIGHUP));

// A write to a peer that has gone raises SIGPIPE, where a library writes
// without saying otherwise: the game goes on, and the SIGTERM after it is
// what ends the run.
TEST_F(CookgameOutput, ABrokenPipeSignalLeavesTheGameRunning)
{
    test::InputScriptWriter s;
    s.tap(50, 130, 86, 4); // English
    s.shot(400, "menu");
    EXPECT_EQ(
        runUntil(s, "menu.png", {SIGPIPE, SIGTERM}, 4000, "--screenshot " + Dir + "/last.png"), 0);
    expectMainMenu(shot("last"));
}

TEST_P(CookgameLogLevel, DevelopersLinesShowOnlyAtTheDebugLevel)
{
    // The level menu, the hidden sequence in the game menu, then the cutting
    // game with the knife taken up and three strokes over the board; the run
    // ends as the phone closes it.
    test::RoadScript s;
    s.tap(50, 130, 86);   // English
    s.tap(610, 130, 102); // Career
    s.tap(1000, 240, 110);
    s.tap(1080, 190, 36);
    s.cornerTaps(1120);
    s.tap(1240, 50, 146);
    s.tap(1260, 420, 290); // Go
    s.tap(1880, test::projectOnWorkTopZ(-2, 1, 4));
    for (long frame = 1920; frame < 2040; frame += 40) {
        s.touch(frame, "began", test::projectOnWorkTopZ(3, 0, 10));
        s.touch(frame + 3, "moved", test::projectOnWorkTopZ(3, 0, 6));
        s.touch(frame + 6, "ended", test::projectOnWorkTopZ(3, 0, 2));
    }
    ASSERT_TRUE(run(COOKGAME_EXE, s, 2050, {}, GetParam().Environment));
    const std::string out = output();
    for (const char* line : {"--------------get > 0 rank recipes count",
                             "---------------------startGame!", "Create Cut object!!!!",
                             "onTouchEvent ID", "focus_in", "[CHEAT CODE BINGO]", "will terminate"})
        EXPECT_EQ(linesWith(out, line) > 0, GetParam().Debug) << line << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Levels, CookgameLogLevel,
                         ::testing::Values(SLevel{"Default", "", false},
                                           SLevel{"Debug", "COOKGAME_LOG=debug", true}),
                         [](const ::testing::TestParamInfo<SLevel>& info) {
                             return std::string(info.param.Name);
                         });
