#include "app/PlugSections.h"

#include <csignal>
#include <cstdlib>
#include <memory>

#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "game/sound/SoundEngine.h"
#include "online/game/OnlineSection.h"
#include "online/net/CorvixHttpClient.h"
#include "promo/KivNetwork.h"
#include "promo/PromotionSection.h"

void plugSections(CorvixHttpClient& shareClient)
{
    plugOnlineSection(g_sectionEntries);
    plugPromotionSection(g_sectionEntries);
    // The share link asks only once COOKGAME_REDIRECT_HOST names its host.
    setHttpClient(&shareClient);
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
}

void prepareGameProcess()
{
    SoundEngine_QuietAudioLibraries();
    std::signal(SIGPIPE, SIG_IGN);
}
