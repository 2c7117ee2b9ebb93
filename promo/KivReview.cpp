#include "promo/KivReview.h"

#include <algorithm>
#include <cctype>

#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivNetwork.h"

namespace
{

bool blank(const std::string& text)
{
    return text.find_first_not_of(" \n") == std::string::npos;
}

bool endsWith(std::string text, const char* tail)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::string end(tail);
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int KivReview::checkEntries(const SKivReview& review, const std::string& textPlaceholder,
                            const std::string& emailPlaceholder,
                            const std::string& nicknamePlaceholder)
{
    for (unsigned char c : review.email) {
        if (c >= 0x80)
            return 31;
    }
    if (!spc_email_isvalid(review.email.c_str()))
        return 31;
    if (review.text == textPlaceholder || blank(review.text))
        return 33;
    if (review.email == emailPlaceholder || blank(review.email) ||
        endsWith(review.email, ".museum") || endsWith(review.email, ".travel"))
        return 31;
    if (review.nickname == nicknamePlaceholder || blank(review.nickname))
        return 32;
    if (review.gameCode.empty())
        return 45;
    return 0;
}

std::string KivReview::body(const SKivReview& review)
{
    std::string fixed = "&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE";
    replaceAll(fixed, "DEVICE", percentEncode(getDeviceModel()));
    replaceAll(fixed, "FIRMWARE", percentEncode(getSystemVersion()));
    replaceAll(fixed, "UDIDPHONE", percentEncode(kivUdid()));
    return "game=" + percentEncode(KIV::s_kivDataGame) + "&action=post" +
           (review.useMail ? "&useMail=1" : "&useMail=0") +
           "&ver=" + percentEncode(KIV::s_kivDataVersion) +
           "&country=" + percentEncode(KIV::s_kivDataLocale) +
           "&lg=" + percentEncode(KIV::s_kivDataLang) + fixed +
           "&nickname=" + percentEncode(review.nickname) + "&email=" + percentEncode(review.email) +
           "&title=" + percentEncode(review.gameCode) + "&text=" + percentEncode(review.text) +
           "&rating=0";
}

std::string KivReview::url()
{
    return kivNetwork().redirectHost + "/redir/review.php";
}
