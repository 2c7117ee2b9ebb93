// A desktop window of a private X server whose connection is cut under it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/CWindowView.h"
#include "tests/support/XvfbServer.h"

namespace
{

//! The window runs in a child process (SDL's video is once a process, and a
//! crash there must not end the test); the server is this process's child,
//! killed between the steps the child asks for.
class WindowCut : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbServer::available() || !Server.start())
            GTEST_SKIP() << "no Xvfb";
    }

    //! Runs steps(view, killServer) in a child with a window open on the
    //! server; killServer() returns once the server is gone. The child's
    //! exit status, or 128 + the signal that ended it; what it printed is in
    //! Printed.
    int
    runChild(const std::function<int(platform::CWindowView&, const std::function<void()>&)>& steps)
    {
        char outName[] = "/tmp/window-cut-XXXXXX";
        const int out = mkstemp(outName);
        int ask[2], answer[2];
        if (out < 0 || pipe(ask) != 0 || pipe(answer) != 0)
            return -1;
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            ::close(ask[0]);
            ::close(answer[1]);
            dup2(out, 1);
            dup2(out, 2);
            // The tests' own settings are for headless drawing.
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("EGL_PLATFORM");
            setenv("DISPLAY", Server.display().c_str(), 1);
            int status = 100;
            {
                platform::CWindowView view;
                if (view.create(platform::kViewWidth, platform::kViewHeight, true, "cut")) {
                    const auto killServer = [&] {
                        char byte = 'k';
                        if (::write(ask[1], &byte, 1) != 1 || ::read(answer[0], &byte, 1) != 1)
                            _exit(101);
                    };
                    status = steps(view, killServer);
                }
            }
            if (SDL_GL_GetCurrentContext())
                std::printf("the GL context stays current\n");
            std::fflush(nullptr);
            // The leak check is the suite's, not this child's.
            _exit(status);
        }
        ::close(ask[1]);
        ::close(answer[0]);
        char byte;
        if (::read(ask[0], &byte, 1) == 1) {
            Server.kill();
            (void)!::write(answer[1], &byte, 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ::close(ask[0]);
        ::close(answer[1]);
        std::ifstream printed(outName);
        std::stringstream text;
        text << printed.rdbuf();
        Printed = text.str();
        ::close(out);
        unlink(outName);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    //! Pumps until the window has the keyboard's focus, which SDL gives it
    //! itself where no window manager runs; false when it never comes.
    static bool waitForFocus(platform::CWindowView& view)
    {
        std::vector<platform::SInputEvent> events;
        for (int i = 0; i < 5000; ++i) {
            if (!view.pumpEvents())
                return false;
            events.clear();
            view.input().poll(0, 0, events);
            for (const platform::SInputEvent& event : events) {
                if (event.Kind == platform::EInputKind::BecomeActive)
                    return true;
            }
            SDL_Delay(1);
        }
        return false;
    }

    //! Destroys the view's window from another connection; once this
    //! returns, the server has sent the game every event of it.
    static bool destroyFromOutside(platform::CWindowView& view)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(view.window(), &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        ::Display* other = XOpenDisplay(nullptr);
        if (!other)
            return false;
        XDestroyWindow(other, info.info.x11.window);
        XSync(other, False);
        XSync(other, False);
        XCloseDisplay(other);
        return true;
    }

    //! A round trip on the window's connection through its XCB side, as the
    //! GL driver's swap makes one: a cut is found there before Xlib sees it.
    static bool askThroughXcb(platform::CWindowView& view)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        void* xlibXcb = dlopen("libX11-xcb.so.1", RTLD_NOW);
        if (!xlibXcb || !SDL_GetWindowWMInfo(view.window(), &info))
            return false;
        using Connection = void* (*)(::Display*);
        using Request = unsigned (*)(void*);
        using Reply = void* (*)(void*, unsigned, void**);
        const auto connectionOf = reinterpret_cast<Connection>(dlsym(xlibXcb, "XGetXCBConnection"));
        const auto request = reinterpret_cast<Request>(dlsym(RTLD_DEFAULT, "xcb_get_input_focus"));
        const auto reply =
            reinterpret_cast<Reply>(dlsym(RTLD_DEFAULT, "xcb_get_input_focus_reply"));
        if (!connectionOf || !request || !reply)
            return false;
        void* xcb = connectionOf(info.info.x11.display);
        std::free(reply(xcb, request(xcb), nullptr));
        return true;
    }

    test::XvfbServer Server;
    std::string Printed;
};

} // namespace

// The window's focus and destruction are read with a frame's events; the
// server dies, and the GL driver's side of the connection meets the cut
// first. The pump
// that follows asks the display nothing: the events read before the cut
// are no longer handed on, which would ungrab on a dead connection.
TEST_F(WindowCut, EventsReadBeforeTheCutAreNotHandledOnADeadConnection)
{
    const int status = runChild([](platform::CWindowView& view, const std::function<void()>& kill) {
        if (!waitForFocus(view) || !destroyFromOutside(view))
            return 10;
        view.present();
        kill();
        if (!askThroughXcb(view))
            return 13;
        if (view.pumpEvents())
            return 11;
        return view.pumpEvents() ? 12 : 0;
    });
    EXPECT_EQ(status, 0) << Printed;
    EXPECT_NE(Printed.find("the display connection is lost; the window ends"), std::string::npos)
        << Printed;
    EXPECT_EQ(Printed.find("Xlib"), std::string::npos) << Printed;
    // Letting the window go asked nothing of SDL's GL on the cut connection.
    EXPECT_NE(Printed.find("the GL context stays current"), std::string::npos) << Printed;
}

// A server that dies once the run has ended is met while the window is let
// go, and the process ends there: with the status the run earned.
TEST_F(WindowCut, AServerLostWhileTheWindowGoesEndsWithTheRunsStatus)
{
    const int status = runChild([](platform::CWindowView&, const std::function<void()>& kill) {
        platform::CWindowView::setEndStatus(3);
        kill();
        return 7;
    });
    EXPECT_EQ(status, 3) << Printed;
    EXPECT_NE(Printed.find("the display connection is lost; the window ends"), std::string::npos)
        << Printed;
}
