/*
 * Checks a review, posts it and tells the player how it ended. postReview runs checkEntries first,
 * then hands url() and body() to the fetch, whose answer comes back through a callback into end().
 * m_postingReview is set from the send until end() or cancel() and keeps a second request from
 * starting. lastResult() changes only in end(), so a failed check or a cancelled request leaves it
 * as it was.
 */
#include "promo/KivReview.h"

#include <algorithm>
#include <cctype>

#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivNetwork.h"
#include "promo/KivcStr.h"

namespace
{

// Only spaces and line feeds count as blank; text of tabs alone does not.
bool blank(const std::string& text)
{
    return text.find_first_not_of(" \n") == std::string::npos;
}

bool endsWith(std::string text, const char* tail)
{
    // Only the text is lowered, so the tail must be given in lower case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::string end(tail);
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Over the promotion's pages while it shows.
void alert(int title, int message)
{
    const std::string caption = KivcStr::GetNSString(title), text = KivcStr::GetNSString(message),
                      button = KivcStr::GetNSString(19);
    if (KIV::s_kivInstance)
        KIV::s_kivInstance->alert(caption.c_str(), text.c_str(), button.c_str());
    else
        showAlert(caption.c_str(), text.c_str(), button.c_str());
}

} // namespace

// The answer is a short text that is only logged.
KivReview::KivReview() : m_fetch(65536)
{}

KivReview::~KivReview() = default;

int KivReview::postReview(const SKivReview& review, const std::string& textPlaceholder,
                          const std::string& emailPlaceholder,
                          const std::string& nicknamePlaceholder)
{
    // Refused without an alert, as the request under way will show its own.
    if (m_postingReview)
        return -1;
    const int message =
        checkEntries(review, textPlaceholder, emailPlaceholder, nicknamePlaceholder);
    if (message != 0) {
        alert(35, message);
        return message;
    }
    bReviewHasBeenPostIt = true;
    m_postingReview = true;
    m_receivedData.clear();
    // The callback holds this object's pointer, so the object must still be there when the answer
    // comes.
    const auto done = [this](bool ok, const std::vector<uint8_t>& body) {
        if (!ok) {
            gameLog("promotion review not sent\n");
            end(false);
            return;
        }
        m_receivedData.assign(body.begin(), body.end());
        gameLog("REC:%.200s\n", m_receivedData.c_str());
        end(true);
    };
    // No request started, so end() is called here to clear the flags set above and show the
    // failure alert.
    if (!m_fetch.post(url(), body(review), 10.0, done)) {
        end(false);
        return -1;
    }
    return 0;
}

void KivReview::cancel()
{
    m_fetch.cancel();
    m_postingReview = false;
    bReviewHasBeenPostIt = false;
}

void KivReview::end(bool sent)
{
    // The flags and the result are settled before the alert goes up, so whatever asks meanwhile
    // sees the request as over.
    m_postingReview = false;
    bReviewHasBeenPostIt = false;
    m_lastResult = sent ? 1 : -1;
    if (sent)
        alert(38, 37);
    else
        alert(35, 36);
}

int KivReview::checkEntries(const SKivReview& review, const std::string& textPlaceholder,
                            const std::string& emailPlaceholder,
                            const std::string& nicknamePlaceholder)
{
    // The loop takes the bytes as unsigned, since with a signed char the bytes from 0x80 up would
    // be negative and pass the test.
    for (unsigned char c : review.email) {
        if (c >= 0x80)
            return 31;
    }
    if (!spc_email_isvalid(review.email.c_str()))
        return 31;
    // The order decides which message shows when several entries fail: a malformed e-mail comes
    // before an empty text, and both before the nickname and the game.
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
    // The keys are filled before the player's entries are joined on, so a review that contains the
    // word DEVICE is sent as typed.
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
