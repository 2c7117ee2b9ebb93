/*
 * Checks a web address, then passes it to a replaceable spawner, which by default starts xdg-open
 * and does not wait for it.
 */
#include "platform/OpenURL.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

extern char** environ;

namespace platform
{

namespace
{

// True says only that the program was started; its exit status is dropped.
bool spawnBrowser(const char* url)
{
    char program[] = "xdg-open";
    char* const argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start xdg-open\n");
        return false;
    }
    // The game never waits for the opener: a thread of its own reaps it so
    // that no zombie is left until exit.
    std::thread([pid] {
        // A signal can interrupt the wait, so only EINTR repeats it.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

URLSpawner Spawner = spawnBrowser;

} // namespace

bool isWebURL(const char* url)
{
    if (!url)
        return false;
    size_t scheme = 0;
    if (strncasecmp(url, "http://", 7) == 0)
        scheme = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        scheme = 8;
    else
        return false;
    const size_t length = std::strlen(url);
    if (length == scheme || url[scheme] == '/')
        return false;
    for (size_t i = 0; i < length; ++i) {
        // As a signed char, bytes from 0x80 up would be negative; unsigned, they fail the 0x7f
        // test.
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= ' ' || c >= 0x7f)
            return false;
    }
    return true;
}

bool openURL(const char* url)
{
    if (!isWebURL(url))
        return false;
    return Spawner(url);
}

void setURLSpawner(URLSpawner spawner)
{
    Spawner = spawner ? spawner : spawnBrowser;
}

} // namespace platform
