/*
 * Runs one request at a time for a delegate, stepped by update. A non-null m_Delegate means that a
 * request is under way, and it is cleared before the delegate hears the outcome. Success and bad
 * statuses arrive through SetResponseData, called from within the socket's Run; timeouts and
 * connection failures are reported by update itself.
 */
#include "online/net/CorvixHttpClient.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/core/Application.h"
#include "online/platform/VantorPlatform.h"

CorvixHttpClient::CorvixHttpClient() : m_Socket(this)
{}

CorvixHttpClient::~CorvixHttpClient()
{
    if (m_Registered)
        Application::GetInstance()->UnregisterForUpdate(this);
}

bool CorvixHttpClient::start(const char* url, double timeoutSeconds, IDelegate* delegate)
{
    m_Post = false;
    m_Body.clear();
    return begin(url, timeoutSeconds, delegate);
}

bool CorvixHttpClient::post(const char* url, const char* body, size_t length, double timeoutSeconds,
                            IDelegate* delegate)
{
    // The socket's length is an int; a body past it cannot be sent whole.
    if (!body || length > size_t(INT_MAX))
        return false;
    m_Post = true;
    m_Body.assign(body, length);
    return begin(url, timeoutSeconds, delegate);
}

// Refuses a bad request before changing the URL, delegate or clock. The URL, like the body set by
// the callers, must be stored before Start, which reads both through the observer methods.
bool CorvixHttpClient::begin(const char* url, double timeoutSeconds, IDelegate* delegate)
{
    if (!url || !delegate ||
        (std::strncmp(url, "https://", 8) != 0 && std::strncmp(url, "http://", 7) != 0))
        return false;
    m_URL = url;
    m_Delegate = delegate;
    m_StartTime = VTRGetMSTime();
    // 30 seconds give 30000 ms; 900 are cut to 600000 and negative values become 0.
    m_LimitMS = int(std::clamp(timeoutSeconds, 0.0, 600.0) * 1000);
    m_Socket.Start();
    // The hub steps the request from the next frame on.
    const auto& updatables = Application::GetInstance()->getUpdatables();
    // Looked up in the hub's own list, so that a second request does not register the client
    // twice.
    if (std::find(updatables.begin(), updatables.end(), this) == updatables.end())
        Application::GetInstance()->RegisterForUpdate(this);
    m_Registered = true;
    return true;
}

void CorvixHttpClient::update(long)
{
    if (!m_Delegate)
        return;
    m_Socket.Run();
    IDelegate* delegate = m_Delegate;
    if (m_Socket.IsInProgress()) {
        // The limit covers the whole request, from begin to the last byte.
        if (VTRElapsedMS(m_StartTime, VTRGetMSTime()) <= m_LimitMS)
            return;
        m_Socket.Cancel();
        m_Delegate = nullptr;
        delegate->didFailWithError("The request timed out.", m_URL.c_str());
        return;
    }
    if (m_Socket.IsErrorOccurred()) {
        m_Delegate = nullptr;
        delegate->didFailWithError("The connection failed.", m_URL.c_str());
    }
}

void CorvixHttpClient::SetResponseData(const char* data, int length)
{
    IDelegate* delegate = m_Delegate;
    m_Delegate = nullptr;
    if (!delegate)
        return;
    // An answer of the server's errors carries no body the caller asked for.
    const long status = m_Socket.GetResponseCode();
    // The socket does not follow redirects, so a 302 also ends here, as "The server answered 302."
    if (status < 200 || status > 299) {
        char description[64];
        std::snprintf(description, sizeof description, "The server answered %ld.", status);
        delegate->didFailWithStatus(status, description, m_URL.c_str());
        return;
    }
    delegate->didReceiveResponse();
    delegate->didReceiveData(data, size_t(length));
    delegate->didFinishLoading();
}
