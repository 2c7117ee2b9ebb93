// cookgame in a real window of a private X server, its window ended from
// outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CookgameRun.h"
#include "tests/support/XvfbServer.h"

namespace
{

//! A way of ending the game from outside: what is done to its window with
//! xdotool once the main menu shows, and how many times the road is run with
//! the X server killed 20 ms after (0: it lives on).
struct SRoad
{
    const char* Name;
    const char* Action;
    int ServerKilled;
};

//! An Xvfb of its own, for the cases of the suite; a case that kills it has
//! it started again for the next.
class CookgameWindow : public test::CookgameRun, public ::testing::WithParamInterface<SRoad>
{
protected:
    static void SetUpTestSuite()
    {
        if (test::XvfbServer::available())
            Server.start();
    }

    static void TearDownTestSuite() { Server.stop(); }

    void SetUp() override
    {
        test::CookgameRun::SetUp();
        if (test::XvfbServer::available() && !Server.running())
            Server.start();
        Display = Server.display();
    }

    //! xdotool's command on the game's window; true when it succeeded.
    bool xdotool(const std::string& command)
    {
        return std::system(("env DISPLAY=" + Display + " xdotool search --name '^cookgame$' " +
                            command + " >/dev/null 2>&1")
                               .c_str()) == 0;
    }

    //! cookgame in a window, driven by the script until it writes the
    //! picture `marker`, then `act` called; its exit status, -1 when it did
    //! not start, never wrote the marker or did not exit by itself. What it
    //! printed is in Printed.
    int runUntil(const test::InputScriptWriter& script, const std::string& marker,
                 const std::function<void()>& act, long frames)
    {
        std::ofstream(Dir + ".txt") << script.script();
        // The window needs the X server's EGL, not the tests' surfaceless one.
        const std::string command =
            "cd " + Dir + " && exec env -u SDL_VIDEODRIVER -u EGL_PLATFORM DISPLAY=" + Display +
            " XDG_DATA_HOME=" + Dir + " LANGUAGE=xx " + Environment + " " + COOKGAME_EXE +
            " --frames " + std::to_string(frames) + " --input " + Dir + ".txt 2>&1";
        return runActingOnFile(
            command, marker, [&](const std::string&) { act(); }, Printed);
    }

    //! The game's window, 0 when there is none.
    Window gameWindow()
    {
        FILE* search =
            popen(("env DISPLAY=" + Display + " xdotool search --name '^cookgame$'").c_str(), "r");
        unsigned long id = 0;
        if (search) {
            if (std::fscanf(search, "%lu", &id) != 1)
                id = 0;
            pclose(search);
        }
        return Window(id);
    }

    //! A drag from another program entering the window, its source a window
    //! already gone: the game asks the source for its types, and the server
    //! answers BadWindow for a window that is not the game's. True when sent.
    bool dragFromAWindowGone(Window window)
    {
        ::Display* x = XOpenDisplay(Display.c_str());
        if (!x)
            return false;
        const Window source = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(x, source);
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "XdndEnter", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(source);
        event.xclient.data.l[1] = (5L << 24) | 1; // version 5, types in a list
        const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
        XSync(x, False);
        XCloseDisplay(x);
        return sent;
    }

    //! What the game printed holds no sanitizer's or runtime's report.
    void expectNoReport() const
    {
        for (const char* report :
             {"Sanitizer", "runtime error", "Dead Reference", "double free", "XIO", "X connection"})
            EXPECT_EQ(Printed.find(report), std::string::npos) << Printed;
    }

    static test::XvfbServer Server;
    std::string Display;
    //! Variables set for the game, "NAME=value ...".
    std::string Environment;
    std::string Printed;
    bool Acted = false;
};

test::XvfbServer CookgameWindow::Server;

} // namespace

// Xlib would end the process from inside the call that meets the failure
// when its connection is cut (windowkill, as when the X server ends or the
// session logs out) or a request on a window destroyed from outside fails
// (windowclose, shown or hidden); the server may also go while the game is
// already ending after a close. Every road quits the game in order and says
// why, with nothing for the sanitizers and the save whole.
TEST_P(CookgameWindow, EndedFromOutsideTheGameQuitsCleanlyWithItsSaveWhole)
{
    if (Display.empty())
        GTEST_SKIP() << "no Xvfb and xdotool";
    const SRoad road = GetParam();
    for (int run = 0; run < std::max(road.ServerKilled, 1); ++run) {
        SCOPED_TRACE(run);
        if (run > 0) {
            TearDown();
            SetUp();
            ASSERT_FALSE(Display.empty());
        }
        test::InputScriptWriter s;
        s.tap(50, 130, 86, 4); // English
        s.shot(260, "menu");   // once the main menu shows
        // Written only by a game that the action left running.
        s.shot(3900, "late");
        Printed.clear();
        Acted = false;
        // The frame count only bounds a run that the action failed to end.
        const int status = runUntil(
            s, "menu.png",
            [&] {
                Acted = xdotool(road.Action);
                if (road.ServerKilled > 0) {
                    usleep(20000);
                    ::kill(Server.pid(), SIGKILL);
                }
            },
            4000);
        EXPECT_EQ(status, 0) << Printed;
        EXPECT_TRUE(Acted);
        EXPECT_FALSE(std::ifstream(Dir + "/late.png").good()) << Printed;
        EXPECT_NE(Printed.find("the window ends"), std::string::npos) << Printed;
        expectNoReport();
        EXPECT_EQ(test::saveIntegrity(Dir + "/cookgame/record.db"), "ok");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CookgameWindow,
    ::testing::Values(SRoad{"Killed", "windowkill", 0}, SRoad{"Closed", "windowclose", 0},
                      // Once the game has taken the unmap.
                      SRoad{"ClosedHidden", "windowunmap --sync sleep 1 windowclose", 0},
                      SRoad{"ClosedThenServerKilled", "windowclose", 3}),
    [](const ::testing::TestParamInfo<SRoad>& info) { return std::string(info.param.Name); });

// An X error about another program's window is none of the game's: it
// plays on until its own window goes, and says so in its debug log.
TEST_F(CookgameWindow, AnErrorAboutAnotherWindowLeavesTheGameRunning)
{
    if (Display.empty())
        GTEST_SKIP() << "no Xvfb and xdotool";
    Environment = "COOKGAME_LOG=debug";
    test::InputScriptWriter s;
    s.tap(50, 130, 86, 4); // English
    s.shot(260, "menu");   // once the main menu shows
    bool sent = false, stillThere = false;
    const int status = runUntil(
        s, "menu.png",
        [&] {
            const Window window = gameWindow();
            sent = window && dragFromAWindowGone(window);
            // Long enough for a game that ended on the error to be gone.
            stillThere = xdotool("sleep 2") && gameWindow() == window;
            Acted = xdotool("windowclose");
        },
        4000);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(stillThere) << Printed;
    EXPECT_TRUE(Acted);
    EXPECT_EQ(status, 0) << Printed;
    EXPECT_NE(Printed.find("the window ends"), std::string::npos) << Printed;
    EXPECT_NE(Printed.find("platform: X error (BadWindow (invalid Window parameter)) of request"),
              std::string::npos)
        << Printed;
    expectNoReport();
}
