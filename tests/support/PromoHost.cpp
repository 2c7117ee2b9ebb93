#include "tests/support/PromoHost.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/ServiceDouble.h"

extern char** environ;

namespace test
{

PromoHost::PromoHost(const std::string& tree, const std::vector<std::string>& modes)
    : Folder(makeFolder("promo-host"))
{
    if (Folder.empty())
        return;
    std::string list;
    for (const std::string& mode : modes)
        list += (list.empty() ? "" : ",") + mode;
    std::vector<std::string> args = {"python3", VIZ_SOURCE_DIR "/tests/support/promo_host.py",
                                     "--root",  tree,
                                     "--log",   Folder + "/requests.log",
                                     "--modes", list};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, (Folder + "/errors.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    if (posix_spawnp(&Pid, python, &actions, nullptr, argv.data(), environ) != 0)
        Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // The host prints its port once it listens; a bounded wait for it.
    std::string line;
    pollfd wait = {out[0], POLLIN, 0};
    while (Pid > 0 && line.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
        char buffer[64];
        const ssize_t n = read(out[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    close(out[0]);
    if (line.compare(0, 5, "PORT ") == 0)
        Port = std::atoi(line.c_str() + 5);
}

PromoHost::~PromoHost()
{
    stopAndRemove(Pid, Folder);
}

std::string PromoHost::url() const
{
    return "http://127.0.0.1:" + std::to_string(Port);
}

std::vector<std::string> PromoHost::requests() const
{
    std::vector<std::string> lines;
    std::ifstream in(Folder + "/requests.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string downHostUrl()
{
    // A port the kernel gave and took back: nothing listens there.
    int port = 0;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        close(s);
    return "http://127.0.0.1:" + std::to_string(port);
}

} // namespace test
