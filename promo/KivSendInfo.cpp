/*
 * Composes the launch report's address and sends it at most once per call, fire and forget.
 * KivSendGameInfo first settles the install date, then asks the network settings whether a report
 * may go out, and only then lets reportURL fill the address. The fetch lives in the file's one
 * static pointer, so a new report replaces the one before it and reset() destroys whichever is
 * left.
 */
#include "promo/KivSendInfo.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFetch.h"
#include "promo/KivFiles.h"
#include "promo/KivNetwork.h"

namespace
{

// The report's answer is dropped; its sender lives until it is done.
std::unique_ptr<KivFetch> Sender;

void removeSpaces(std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ')
            out += c;
    }
    text.swap(out);
}

} // namespace

// The first call without a stored date writes the local time, and later calls return that file's
// text unchanged, so the date stays that of the first run. The underscore stands where a space
// would be lost to removeSpaces in reportURL.
std::string KivSendInfo::installDate()
{
    std::vector<uint8_t> bytes;
    if (readDocumentsFile("dateI", bytes, 64) && !bytes.empty())
        return std::string(bytes.begin(), bytes.end());
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d_%H:%M:%S", &local);
    writeDocumentsFile("dateI", text, std::strlen(text));
    return text;
}

std::string KivSendInfo::reportURL(int language, const char* version)
{
    std::vector<uint8_t> bytes;
    SKivData data;
    if (!readKivFile("kivdata", bytes, kKivBufferSize) ||
        !parseKivData(bytes.data(), bytes.size(), data))
        return std::string();
    // The sign is tested before the cast, as -1 would become a huge size_t; an index outside the
    // list yields an empty language.
    const std::string lang = language >= 0 && size_t(language) < data.languages.size()
                                 ? data.languages[size_t(language)]
                                 : std::string();
    std::string country = localeCountry();
    if (country.empty())
        country = "XX";
    std::string gameVersion = version ? version : "";
    removeSpaces(gameVersion);
    // The capital words are placeholders for the replacements below. None may contain another, or
    // an earlier replacement would break a later one.
    std::string url = kivNetwork().redirectHost +
                      "/redir/iphoneloading.php?game=GAMECODE&country=CTRY&lg=LANGUAGE&ver="
                      "KIVVERSION&d=IPHONE&f=FIRMWARE&udid=UDIDPHONE&date_r=INSTALLDATE&g_ver="
                      "GAMEVERSION";
    replaceAll(url, "GAMECODE", percentEncode(data.game));
    replaceAll(url, "CTRY", percentEncode(country));
    replaceAll(url, "LANGUAGE", percentEncode(lang));
    replaceAll(url, "KIVVERSION", percentEncode(data.version));
    replaceAll(url, "IPHONE", percentEncode(getDeviceModel()));
    replaceAll(url, "FIRMWARE", percentEncode(getSystemVersion()));
    replaceAll(url, "UDIDPHONE", percentEncode(kivUdid()));
    replaceAll(url, "INSTALLDATE", percentEncode(installDate()));
    replaceAll(url, "GAMEVERSION", percentEncode(gameVersion));
    removeSpaces(url);
    return url;
}

void KivSendInfo::KivSendGameInfo(int language, const char* version)
{
    // Runs before the switch is tested, so the date is written even when no report is sent.
    const std::string date = installDate();
    if (!kivNetwork().sendLaunchReport) {
        trace(1, "Launch report off (installed %s)\n", date.c_str());
        return;
    }
    const std::string url = reportURL(language, version);
    if (url.empty())
        return;
    Sender.reset(new KivFetch(kKivBufferSize));
    Sender->start(url, 30, [](bool, const std::vector<uint8_t>&) {});
}

void KivSendInfo::reset()
{
    Sender.reset();
}
