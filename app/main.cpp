// cookgame: the game's executable, with the online section and the promotion plugged into the
// shell's table of entry points.
//
//   cookgame [--headless] [--frames N] [--screenshot out.png] [--input script]
//            [--music folder] [--seed N]
#include <csignal>
#include <cstdio>

#include "app/PlugSections.h"
#include "game/core/GameRunner.h"
#include "online/net/CorvixHttpClient.h"
#include "promo/KIV.h"

namespace
{

void onSignal(int)
{
    GameRunner::interrupt();
}

} // namespace

int main(int argc, char** argv)
{
    prepareGameProcess();
    GameRunner::SOptions options;
    if (!GameRunner::parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: cookgame [--headless] [--frames N] [--screenshot out.png] "
                             "[--input script] [--music folder] [--seed N]\n");
        return 2;
    }
    int status = 0;
    {
        CorvixHttpClient httpClient;
        plugSections(httpClient);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // A closed terminal ends the game as a close does.
        std::signal(SIGHUP, onSignal);
        status = GameRunner::run(options);
    }
    // A screenshot worker that outlived the quit's wait must not meet the
    // statics' destruction.
    KIV::endProcess(status);
}
