#include "promo/KivFetch.h"

#include "game/core/GameLog.h"
#include "promo/KivNetwork.h"

KivFetch::KivFetch(size_t limit) : m_limit(limit)
{}

KivFetch::~KivFetch() = default;

bool KivFetch::start(const std::string& url, double timeoutSeconds, Done done)
{
    cancel();
    if (!m_client)
        m_client = makeKivClient();
    if (!m_client)
        return false;
    m_body.clear();
    m_overflow = false;
    m_done = std::move(done);
    m_running = true;
    if (!m_client->start(url.c_str(), timeoutSeconds, this)) {
        m_running = false;
        m_done = nullptr;
        return false;
    }
    return true;
}

void KivFetch::cancel()
{
    m_running = false;
    m_done = nullptr;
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
    finish(!m_overflow);
}

void KivFetch::didFailWithError(const char* description, const char* url)
{
    finish(false);
}

void KivFetch::finish(bool ok)
{
    if (!m_running)
        return;
    m_running = false;
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(ok, m_body);
}
