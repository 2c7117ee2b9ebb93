// cookgame: the game's executable, with the online section plugged into the
// shell's table of entry points.
//
//   cookgame [--headless] [--frames N] [--screenshot out.png] [--input script]
//            [--music folder]
#include <csignal>
#include <cstdio>

#include "game/core/GameRunner.h"
#include "game/core/ShellServices.h"
#include "online/game/OnlineSection.h"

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
                             "[--input script] [--music folder]\n");
        return 2;
    }
    plugOnlineSection(g_sectionEntries);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    return GameRunner::run(options);
}
