#include "promo/KivNetwork.h"

#include <cstring>

#include "game/core/IHttpClient.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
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

bool isOnHost(const char* url, const std::string& host)
{
    if (!url || host.empty())
        return false;
    const size_t length = host.size();
    return std::strncmp(url, host.c_str(), length) == 0 && url[length] == '/';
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
