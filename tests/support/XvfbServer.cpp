/*
 * Runs Xvfb as a child process and learns its display number through a pipe. start forks, passes
 * the write end to the server and blocks until a line arrives; stop and kill share end, which
 * signals the child and reaps it. Once start has returned, Pid is -1 and Display empty whenever no
 * server is held.
 */
#include "tests/support/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace test
{

namespace
{

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

bool XvfbServer::available()
{
    return onPath("Xvfb") && onPath("xdotool");
}

bool XvfbServer::start()
{
    // Ends a server from an earlier start, whose Pid would otherwise be overwritten and its
    // process left running.
    stop();
    int numbers[2];
    if (pipe(numbers) != 0)
        return false;
    Pid = fork();
    if (Pid == 0) {
        ::close(numbers[0]);
        const std::string fd = std::to_string(numbers[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and buffered output that
        // fork copied from the test.
        _exit(127);
    }
    ::close(numbers[1]);
    if (Pid < 0) {
        ::close(numbers[0]);
        return false;
    }
    // Xvfb writes the number of the display it took once it serves it.
    char text[16] = {};
    size_t got = 0;
    // The parent has closed its write end, so a child that dies early gives end of file here
    // instead of an endless wait.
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
    if (got == 0) {
        stop();
        return false;
    }
    // Cuts off the newline: 99 and a newline make got 3 and the display ":99".
    Display = ":" + std::string(text, got - (text[got - 1] == '\n'));
    return true;
}

void XvfbServer::end(int signal)
{
    if (Pid > 0) {
        ::kill(Pid, signal);
        waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
    Display.clear();
}

void XvfbServer::stop()
{
    end(SIGTERM);
}

void XvfbServer::kill()
{
    end(SIGKILL);
}

bool XvfbServer::running()
{
    // WNOHANG gives 0 while the child lives. An ended child is reaped here, so Pid must be reset,
    // or end could signal a process that has since taken the number.
    if (Pid > 0 && waitpid(Pid, nullptr, WNOHANG) == Pid) {
        Pid = -1;
        Display.clear();
    }
    return Pid > 0;
}

} // namespace test
