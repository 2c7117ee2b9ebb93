/*
 * Keeps one settings object for the whole program, and the functions here read it anew on each
 * call, so a change made through kivNetwork() counts from the next call on. Variables may replace
 * the hosts and the wait limit at start-up. Clients, reachability and the identifier come from
 * what the settings hold, and the URL functions build request addresses from the settings and the
 * promotion's identity.
 */
#include "promo/KivNetwork.h"

#include <cstdlib>
#include <cstring>

#include "game/core/IHttpClient.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "platform/OpenURL.h"
#include "promo/KIV.h"

namespace
{

SKivNetworkSettings Settings;

} // namespace

SKivNetworkSettings& kivNetwork()
{
    return Settings;
}

void loadKivNetworkSettings()
{
    if (const char* host = firstSetVariable({"COOKGAME_PROMO_HOST"}))
        Settings.promotionHost = host;
    if (const char* host = firstSetVariable({"COOKGAME_REDIRECT_HOST"}))
        Settings.redirectHost = host;
    if (const char* limit = firstSetVariable({"COOKGAME_PROMO_TIMEOUT"})) {
        const double seconds = std::strtod(limit, nullptr);
        // Text that is no number reads as 0 and is refused like a limit of an hour or more; the
        // earlier limit then stays.
        if (seconds > 0 && seconds < 3600)
            Settings.waitLimit = seconds;
    }
}

void resetKivNetwork()
{
    Settings = SKivNetworkSettings();
}

std::unique_ptr<IHttpClient> makeKivClient()
{
    return Settings.makeClient ? Settings.makeClient() : nullptr;
}

int kivReachability()
{
    if (Settings.reachability)
        return Settings.reachability();
    return Settings.makeClient ? 2 : 0;
}

std::string kivUdid()
{
    return Settings.sendIdentifier ? Settings.identifier : std::string();
}

double kivWait(double seconds)
{
    // With a limit of 5 a wait of 10 becomes 5 and a wait of 3 stays 3.
    return Settings.waitLimit > 0 && Settings.waitLimit < seconds ? Settings.waitLimit : seconds;
}

std::string promotionHostUrl(const char* url)
{
    if (!url)
        return std::string();
    const char* path = url;
    if (*url != '/') {
        const char* host = std::strstr(url, "://");
        path = host ? std::strchr(host + 3, '/') : nullptr;
    }
    if (!path)
        return std::string();
    const std::string whole = Settings.promotionHost + path;
    return platform::isWebURL(whole.c_str()) ? whole : std::string();
}

void fillRequestKeys(std::string& url)
{
    replaceAll(url, "VERSION", percentEncode(KIV::s_kivDataVersion));
    replaceAll(url, "FROM", percentEncode(KIV::s_kivDataGame));
    replaceAll(url, "LANG", percentEncode(KIV::s_kivDataLang));
    replaceAll(url, "COUNTRY", percentEncode(KIV::s_kivDataLocale));
    replaceAll(url, "DEVICE", percentEncode(getDeviceModel()));
    replaceAll(url, "FIRMWARE", percentEncode(getSystemVersion()));
    replaceAll(url, "UDIDPHONE", percentEncode(kivUdid()));
}
