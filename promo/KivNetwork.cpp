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

void replaceAll(std::string& text, const char* key, const std::string& value)
{
    const size_t keyLength = std::strlen(key);
    for (size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, keyLength, value);
}

std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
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
