// cookgame: the game's executable, with the online section and the promotion plugged into the
// shell's table of entry points.
//
//   cookgame [--headless] [--frames N] [--screenshot out.png] [--input script]
//            [--music folder] [--seed N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/core/GameRunner.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "online/game/OnlineSection.h"
#include "online/net/CorvixHttpClient.h"
#include "promo/KivNetwork.h"
#include "promo/PromotionSection.h"

namespace
{

void onSignal(int)
{
    GameRunner::interrupt();
}

} // namespace

int main(int argc, char** argv)
{
    GameRunner::SOptions options;
    if (!GameRunner::parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: cookgame [--headless] [--frames N] [--screenshot out.png] "
                             "[--input script] [--music folder] [--seed N]\n");
        return 2;
    }
    plugOnlineSection(g_sectionEntries);
    plugPromotionSection(g_sectionEntries);
    // The share link asks only once COOKGAME_REDIRECT_HOST names its host.
    CorvixHttpClient httpClient;
    setHttpClient(&httpClient);
    // The promotion goes online only when given a host: the built-in ones
    // name no service. Its frame steps its requests while it shows.
    if (std::getenv("COOKGAME_PROMO_HOST")) {
        kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
            return std::make_unique<CorvixHttpClient>();
        };
        kivNetwork().stepClient = [](IHttpClient& client) {
            static_cast<CorvixHttpClient&>(client).update(0);
        };
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A closed terminal ends the game as a close does.
    std::signal(SIGHUP, onSignal);
    return GameRunner::run(options);
}
