/*
 * Builds the text of a GET or POST request and lets the socket fetch it back through the observer
 * methods. The strings must be complete before Start, which reads them at once. They are wiped
 * when an answer arrives, before a new request and on destruction.
 */
#include "online/net/CorvixHttp.h"

#include <cstring>

#include "online/net/SecretText.h"
#include "online/portable/VantorPortable.h"

CorvixHttp::CorvixHttp(const char* host, const char* version, const char* path)
    : m_Socket(new CorvixSocket(this)), m_Host(host ? host : ""), m_Version(version ? version : ""),
      m_Path(path ? path : "")
{}

// The transfer is cancelled before the wipe, because curl reads the body from m_Body without
// copying it.
CorvixHttp::~CorvixHttp()
{
    m_Socket->Cancel();
    clearRequest();
}

void CorvixHttp::clearRequest()
{
    // Requests carry passwords and session keys in their encoding.
    wipeText(m_URL);
    wipeText(m_Body);
}

void CorvixHttp::sendByGet(const char* url, const char* query)
{
    if (!url || !query)
        return;
    clearRequest();
    m_URL.append(url).append("?").append(query).append("&v=").append(m_Version);
    m_Post = false;
    m_HasResponse = false;
    m_Response.clear();
    // The limit counts the whole URL, version included. Fail makes the refusal look like any other
    // failed request.
    if (m_URL.size() > MaxGetURL) {
        vantor::QV_DEBUG_OUT("CorvixHttp, request of %d bytes refused\n", int(m_URL.size()));
        clearRequest();
        m_Socket->Fail();
        return;
    }
    m_Socket->Start();
}

void CorvixHttp::sendByPost(const char* url, const char* body)
{
    if (!url || !body)
        return;
    clearRequest();
    m_URL = url;
    m_Body.append(body).append("&v=").append(m_Version);
    m_Post = true;
    m_HasResponse = false;
    m_Response.clear();
    m_Socket->Start();
}

// Null data or a length of 0 or less still counts as an answer, with an empty body.
void CorvixHttp::SetResponseData(const char* data, int length)
{
    clearRequest();
    // The service answers text: a zero byte ends it.
    m_Response.assign(data ? data : "", data && length > 0 ? strnlen(data, size_t(length)) : 0);
    m_HasResponse = true;
}
