// cookgame in a real window of a private X server, its window ended from
// outside.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CookgameRun.h"

namespace
{

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

//! The save's own check of its pages and indexes; its first line.
std::string integrityOf(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return answer;
}

//! An Xvfb of its own on the first free display, for the cases of the suite.
class CookgameWindow : public test::CookgameRun, public ::testing::WithParamInterface<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            return;
        int numbers[2];
        if (pipe(numbers) != 0)
            return;
        ServerPid = fork();
        if (ServerPid == 0) {
            ::close(numbers[0]);
            const std::string fd = std::to_string(numbers[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(numbers[1]);
        // Xvfb writes the number of the display it took once it serves it.
        char text[16] = {};
        size_t got = 0;
        while (got < sizeof(text) - 1) {
            const ssize_t n = ::read(numbers[0], text + got, sizeof(text) - 1 - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || text[got + size_t(n) - 1] == '\n') {
                got += n > 0 ? size_t(n) : 0;
                break;
            }
            got += size_t(n);
        }
        ::close(numbers[0]);
        if (got > 0)
            Display = ":" + std::string(text, got - (text[got - 1] == '\n'));
    }

    static void TearDownTestSuite()
    {
        if (ServerPid > 0) {
            ::kill(ServerPid, SIGTERM);
            waitpid(ServerPid, nullptr, 0);
        }
        ServerPid = -1;
        Display.clear();
    }

    //! cookgame in a window, driven by the script until it writes the
    //! picture `marker`, then `action` done to its window with xdotool; its
    //! exit status, -1 when it did not start, never wrote the marker or
    //! did not exit by itself. What it printed is in Printed.
    int runUntil(const test::InputScriptWriter& script, const std::string& marker,
                 const std::string& action, long frames)
    {
        std::ofstream(Dir + ".txt") << script.script();
        // The window needs the X server's EGL, not the tests' surfaceless one.
        const std::string command =
            "cd " + Dir + " && exec env -u SDL_VIDEODRIVER -u EGL_PLATFORM DISPLAY=" + Display +
            " XDG_DATA_HOME=" + Dir + " LANGUAGE=xx " + COOKGAME_EXE + " --frames " +
            std::to_string(frames) + " --input " + Dir + ".txt 2>&1";
        return runActingOnFile(
            command, marker,
            [&](const std::string&) {
                Acted = std::system(("env DISPLAY=" + Display +
                                     " xdotool search --name '^cookgame$' " + action)
                                        .c_str()) == 0;
            },
            Printed);
    }

    static pid_t ServerPid;
    static std::string Display;
    std::string Printed;
    bool Acted = false;
};

pid_t CookgameWindow::ServerPid = -1;
std::string CookgameWindow::Display;

} // namespace

// Xlib ends the process from inside the event pump when its connection is
// cut (windowkill, as when the X server ends or the session logs out) or a
// request on a window destroyed from outside fails (windowclose): the game
// still quits in order, with nothing for the sanitizers and the save whole.
TEST_P(CookgameWindow, EndedFromOutsideTheGameQuitsCleanlyWithItsSaveWhole)
{
    if (Display.empty())
        GTEST_SKIP() << "no Xvfb and xdotool";
    test::InputScriptWriter s;
    s.tap(50, 130, 86, 4); // English
    s.shot(400, "menu");   // once the main menu shows
    // The frame count only bounds a run that the action failed to end.
    EXPECT_EQ(runUntil(s, "menu.png", GetParam(), 4000), 0) << Printed;
    EXPECT_TRUE(Acted);
    EXPECT_NE(Printed.find("the window ends"), std::string::npos) << Printed;
    for (const char* report : {"Sanitizer", "runtime error", "Dead Reference", "double free"})
        EXPECT_EQ(Printed.find(report), std::string::npos) << Printed;
    EXPECT_EQ(integrityOf(Dir + "/cookgame/record.db"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Ways, CookgameWindow, ::testing::Values("windowkill", "windowclose"));
