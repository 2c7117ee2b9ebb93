#include "promo/KivFetch.h"

#include <vector>

#include "game/core/GameLog.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivNetwork.h"

KivFetch* KivFetch::s_first = nullptr;

KivFetch::KivFetch(size_t limit) : m_limit(limit), m_next(s_first)
{
    s_first = this;
}

KivFetch::~KivFetch()
{
    // The client goes first: it holds this object as its delegate.
    m_client.reset();
    for (KivFetch** at = &s_first; *at; at = &(*at)->m_next) {
        if (*at == this) {
            *at = m_next;
            break;
        }
    }
}

bool KivFetch::start(const std::string& url, double timeoutSeconds, Done done)
{
    return begin(url, nullptr, timeoutSeconds, std::move(done));
}

bool KivFetch::post(const std::string& url, const std::string& form, double timeoutSeconds,
                    Done done)
{
    return begin(url, &form, timeoutSeconds, std::move(done));
}

bool KivFetch::begin(const std::string& url, const std::string* form, double timeoutSeconds,
                     Done done)
{
    cancel();
    m_client = makeKivClient();
    if (!m_client)
        return false;
    m_body.clear();
    m_overflow = false;
    m_end = 0;
    m_url = url;
    m_timeout = kivWait(timeoutSeconds);
    m_startTime = KIV::now();
    m_done = std::move(done);
    m_running = true;
    // The client keeps the request's own time-out: the promotion's clock,
    // which a headless run steps by frames, ends it first.
    const bool started =
        form ? m_client->post(url.c_str(), form->data(), form->size(), timeoutSeconds, this)
             : m_client->start(url.c_str(), timeoutSeconds, this);
    if (!started) {
        m_running = false;
        m_done = nullptr;
        m_client.reset();
        return false;
    }
    return true;
}

void KivFetch::cancel()
{
    m_running = false;
    m_done = nullptr;
    // Dropping the client ends its transfer.
    m_client.reset();
}

void KivFetch::stepAll()
{
    // An end may start, cancel or destroy other requests: each is stepped
    // only while it is still live.
    std::vector<KivFetch*> live;
    for (KivFetch* fetch = s_first; fetch; fetch = fetch->m_next)
        live.push_back(fetch);
    for (KivFetch* fetch : live) {
        for (KivFetch* at = s_first; at; at = at->m_next) {
            if (at == fetch) {
                fetch->step();
                break;
            }
        }
    }
}

void KivFetch::step()
{
    if (!m_running || !m_client)
        return;
    if (void (*stepClient)(IHttpClient&) = kivNetwork().stepClient)
        stepClient(*m_client);
    if (m_end == 0 && KIV::now() - m_startTime > m_timeout) {
        trace(1, "Request timed out: %s\n", m_url.c_str());
        m_client.reset();
        m_end = -1;
    }
    if (m_end != 0)
        deliver();
}

void KivFetch::didReceiveResponse()
{
    m_body.clear();
    m_overflow = false;
}

void KivFetch::didReceiveData(const void* bytes, size_t length)
{
    if (!m_running || m_overflow)
        return;
    if (length > m_limit - m_body.size()) {
        m_overflow = true;
        gameLog("promotion download: answer past %zu bytes dropped\n", m_limit);
        return;
    }
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    m_body.insert(m_body.end(), from, from + length);
}

void KivFetch::didFinishLoading()
{
    ended(!m_overflow);
}

void KivFetch::didFailWithError(const char* description, const char*)
{
    gameDebug("promotion request failed: %s\n", description ? description : "");
    ended(false);
}

void KivFetch::ended(bool ok)
{
    // Told from stepAll only: a client may answer within the call that
    // starts its request, and done may drop that client.
    if (m_running && m_end == 0)
        m_end = ok ? 1 : -1;
}

void KivFetch::deliver()
{
    if (!m_running)
        return;
    m_running = false;
    const bool ok = m_end > 0;
    Done done = std::move(m_done);
    m_done = nullptr;
    // The body moves out: done may start the next request of this object.
    std::vector<uint8_t> body;
    body.swap(m_body);
    if (done)
        done(ok, body);
}
