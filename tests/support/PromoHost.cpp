/*
 * Gives promotion tests a host to talk to, or an address where none answers. PromoHost runs the
 * Python script as a child process, which logs to the object's own folder, and requests() reads
 * that log back. useGamesHttpClient() sets the hooks through which the promotion makes and steps
 * its client.
 */
#include "tests/support/PromoHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "online/net/CorvixHttpClient.h"
#include "promo/KivNetwork.h"
#include "tests/support/ServiceDouble.h"

namespace test
{

PromoHost::PromoHost(const std::string& tree, const std::vector<std::string>& modes)
    : Folder(makeFolder("promo-host"))
{
    // Without a folder no process is started, Port stays 0 and running() answers false.
    if (Folder.empty())
        return;
    // The script takes the modes as one argument: "good" and "404" become "good,404".
    std::string list;
    for (const std::string& mode : modes)
        list += (list.empty() ? "" : ",") + mode;
    std::vector<std::string> args = {"python3", VIZ_SOURCE_DIR "/tests/support/promo_host.py",
                                     "--root",  tree,
                                     "--log",   Folder + "/requests.log",
                                     "--modes", list};
    Pid = spawnListening(std::move(args), Folder + "/errors.log", Port);
}

PromoHost::~PromoHost()
{
    stopAndRemove(Pid, Folder);
}

std::string PromoHost::url() const
{
    return "http://127.0.0.1:" + std::to_string(Port);
}

// Reads the log afresh at each call; the list is empty while there is no log.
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
    // The zeroed sin_port asks the kernel for a free port, and getsockname() tells which it gave.
    // If a call fails, the port in the address is 0.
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

void useGamesHttpClient()
{
    kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
        return std::make_unique<CorvixHttpClient>();
    };
    // The cast holds only because makeClient above makes this very type, so the two hooks must be
    // changed together. They stay set after the test that called this.
    kivNetwork().stepClient = [](IHttpClient& client) {
        CorvixHttpClient& http = static_cast<CorvixHttpClient&>(client);
        http.socket().Wait(2);
        http.update(0);
    };
}

} // namespace test
