/*
 * Runs one request at a time through a shared fetch and reports its progress in an atomic status
 * that callers poll. The probe and the link request both end in finished(), which tells them apart
 * by its first argument. A link's text may be read once the status is 2.
 */
#include "promo/KivLinkGrabber.h"

#include <cstring>

#include "promo/KivFiles.h"
#include "promo/KivNetwork.h"

namespace
{

// The final link is at most 255 characters; a longer answer is no link.
constexpr size_t kMaxLink = 255;

} // namespace

KivLinkGrabber::KivLinkGrabber() : m_fetch(kMaxLink)
{}

KivLinkGrabber::~KivLinkGrabber()
{
    trace(128, "Releasing LinkGrabber\n");
}

void KivLinkGrabber::pokeConnectivity()
{
    const std::string url = kivNetwork().promotionHost + "/empty.txt";
    // Set before start(), so that a callback that comes early does not have its result
    // overwritten.
    status = 3;
    if (m_fetch.start(url, 10, [this](bool ok, const std::vector<uint8_t>& body) {
            finished(true, ok, body);
        })) {
        trace(4, "Trying to poke!\n");
    } else {
        trace(4, "Unable to connect!\n");
        status = -1;
    }
}

void KivLinkGrabber::getRedirectLink(const char* url)
{
    trace(4, "Attempting to get redirect link\n");
    status = 1;
    if (!kivReachability()) {
        trace(4, "Connectivity not found!\n");
        status = -1;
        return;
    }
    getLink(url);
}

void KivLinkGrabber::getLink(const char* url)
{
    status = 1;
    if (!m_fetch.start(url, 13, [this](bool ok, const std::vector<uint8_t>& body) {
            finished(false, ok, body);
        })) {
        trace(4, "Unable to connect!\n");
        status = -1;
    }
}

void KivLinkGrabber::cancel()
{
    m_fetch.cancel();
    status = -1;
}

void KivLinkGrabber::finished(bool probing, bool ok, const std::vector<uint8_t>& body)
{
    if (!ok) {
        trace(4, "Error while trying to connect\n");
        status = -1;
        return;
    }
    if (probing) {
        trace(4, "Poke successful\n");
        status = 0;
        return;
    }
    trace(4, "Link received\n");
    // An empty answer may have no bytes at all (a null data()).
    const size_t length =
        body.empty() ? 0 : strnlen(reinterpret_cast<const char*>(body.data()), body.size());
    if (length)
        std::memcpy(finalLink, body.data(), length);
    // Relies on the limit of 255 given to m_fetch: the terminator then falls at index 255 at most,
    // the buffer's last. A zero byte in the answer ends the link early.
    finalLink[length] = 0;
    if (length >= 5) {
        trace(4, "Good link:%s\n", finalLink);
        // Written after finalLink, so whoever reads 2 finds the whole link there. A four-character
        // answer fails instead, though its text stays in the buffer.
        status = 2;
    } else {
        trace(4, "Bad link:%s\n", finalLink);
        status = -1;
    }
}
