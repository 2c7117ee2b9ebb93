#include "promo/KivSendInfo.h"

#include <ctime>
#include <string>
#include <vector>

#include "promo/KivFiles.h"

namespace
{

std::string InstallDate;

} // namespace

const char* KivSendInfo::installDate()
{
    std::vector<uint8_t> bytes;
    if (readDocumentsFile("dateI", bytes, 64) && !bytes.empty()) {
        InstallDate.assign(bytes.begin(), bytes.end());
        return InstallDate.c_str();
    }
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d_%H:%M:%S", &local);
    InstallDate = text;
    writeDocumentsFile("dateI", InstallDate.data(), InstallDate.size());
    return InstallDate.c_str();
}

void KivSendInfo::KivSendGameInfo(int language, const char* version)
{
    // The report itself goes only when the player has turned it on; the
    // install date is kept either way.
    const char* date = installDate();
    trace(1, "Launch report (language %d, version %s, installed %s) not sent\n", language,
          version ? version : "", date);
}
