#pragma once

#include <string>

#include <sys/types.h>

namespace test
{

//! A private X server (Xvfb, without a window manager) on the first free
//! display, for tests that open real windows.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    //! True where Xvfb and xdotool are on the path.
    static bool available();
    //! Starts it and waits until it serves; false when it did not.
    bool start();
    //! Ends it (SIGTERM) and waits until it is gone.
    void stop();
    //! Kills it at once (SIGKILL) and waits until it is gone: every client's
    //! connection is cut.
    void kill();
    //! False once it has ended by itself.
    bool running();

    //! ":N", empty when it does not run.
    const std::string& display() const { return Display; }
    pid_t pid() const { return Pid; }

private:
    void end(int signal);

    pid_t Pid = -1;
    std::string Display;
};

} // namespace test
