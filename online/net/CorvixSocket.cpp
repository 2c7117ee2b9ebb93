/*
 * Carries one HTTP request at a time over curl's multi interface, without blocking in Run. Start
 * pulls the URL and body from the observer, Run moves the transfer on and tracks its phase, onData
 * gathers the answer, and finish hands it over. The easy handle lives for one request; the multi
 * handle stays for the socket's life, so a connection can be reused. Failure and cancelling are
 * only recorded in m_State, without a call to the observer.
 */
#include "online/net/CorvixSocket.h"

#include <curl/curl.h>

#include <cstring>

#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"

using vantor::QV_DEBUG_OUT;

namespace
{

//! curl_global_init once for the process, before the first handle.
void initCurl()
{
    // The result is kept for the process: after a failure, later sockets log it again but do not
    // retry.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!done)
        QV_DEBUG_OUT("CorvixSocket, curl_global_init failed\n");
}

} // namespace

CorvixSocket::CorvixSocket(CorvixSocketObserver* observer) : m_Observer(observer)
{
    initCurl();
    m_Multi = curl_multi_init();
    registerInFlight(this);
}

CorvixSocket::~CorvixSocket()
{
    unregisterInFlight(this);
    // The easy handle has to leave the multi handle before that is cleaned up.
    release();
    if (m_Multi)
        curl_multi_cleanup(m_Multi);
}

void CorvixSocket::SetCACertFile(const char* path)
{
    m_CACertFile = path ? path : "";
}

// Comparing with the room left avoids an overflowing sum; m_Answer never grows past MaxAnswer, so
// the subtraction cannot wrap. m_TooLong tells finish why curl reports a write error.
size_t CorvixSocket::onData(char* data, size_t size, size_t count, void* self)
{
    CorvixSocket* socket = static_cast<CorvixSocket*>(self);
    const size_t length = size * count;
    if (length > MaxAnswer - socket->m_Answer.size()) {
        socket->m_TooLong = true;
        return 0; // aborts the transfer
    }
    socket->m_Answer.append(data, length);
    return length;
}

void CorvixSocket::release()
{
    if (!m_Easy)
        return;
    // curl wants the handle taken out of the multi handle before it is freed.
    curl_multi_remove_handle(m_Multi, m_Easy);
    curl_easy_cleanup(m_Easy);
    m_Easy = nullptr;
}

void CorvixSocket::fail(const char* why)
{
    QV_DEBUG_OUT("CorvixSocket, request failed: %s\n", why);
    Fail();
}

void CorvixSocket::Fail()
{
    release();
    m_Answer.clear();
    m_State = Failed;
}

// A request still under way is dropped without notice to the observer. Errors here end in the
// Failed state, as those of Run do.
void CorvixSocket::Start()
{
    release();
    m_Answer.clear();
    m_TooLong = false;
    m_NewConnections = 0;
    m_ResponseCode = 0;
    m_State = Resolving;
    m_PhaseTime = VTRGetMSTime();
    const char* url = m_Observer ? m_Observer->GetRequestURL() : nullptr;
    if (!m_Multi || !url) {
        fail("no request");
        return;
    }
    m_Easy = curl_easy_init();
    if (!m_Easy) {
        fail("no handle");
        return;
    }
    // Run needs this to know whether a TLS handshake must follow the connect.
    m_Secure = std::strncmp(url, "https:", 6) == 0;
    curl_easy_setopt(m_Easy, CURLOPT_URL, url);
    curl_easy_setopt(m_Easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_Easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(m_Easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect is delivered as an answer with its 3xx status.
    curl_easy_setopt(m_Easy, CURLOPT_FOLLOWLOCATION, 0L);
    // curl gets the sum of both limits as a backstop, while Run checks lookup and connect
    // separately.
    curl_easy_setopt(m_Easy, CURLOPT_CONNECTTIMEOUT_MS, long(ResolveLimitMS + ConnectLimitMS));
    curl_easy_setopt(m_Easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_Easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_CACertFile.empty())
        curl_easy_setopt(m_Easy, CURLOPT_CAINFO, m_CACertFile.c_str());
    // Refuses an answer whose announced length is too large; onData counts the bytes that actually
    // arrive.
    curl_easy_setopt(m_Easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxAnswer));
    curl_easy_setopt(m_Easy, CURLOPT_WRITEFUNCTION, &CorvixSocket::onData);
    curl_easy_setopt(m_Easy, CURLOPT_WRITEDATA, this);
    // A null body leaves the request a GET. Otherwise the explicit size allows zero bytes in the
    // body, and the observer must keep the buffer unchanged until the handle is released, since
    // curl does not copy it.
    if (const char* body = m_Observer->GetRequestData()) {
        curl_easy_setopt(m_Easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         curl_off_t(m_Observer->GetRequestLength()));
        curl_easy_setopt(m_Easy, CURLOPT_POSTFIELDS, body);
    }
    if (curl_multi_add_handle(m_Multi, m_Easy) != CURLM_OK)
        fail("cannot add the handle");
}

void CorvixSocket::finish(int result)
{
    if (result != CURLE_OK) {
        if (m_TooLong)
            fail("answer over 1 MB");
        else
            fail(curl_easy_strerror(CURLcode(result)));
        return;
    }
    // Both values must be read before release frees the handle.
    curl_easy_getinfo(m_Easy, CURLINFO_NUM_CONNECTS, &m_NewConnections);
    curl_easy_getinfo(m_Easy, CURLINFO_RESPONSE_CODE, &m_ResponseCode);
    release();
    m_State = Closing;
    // The whole body: an observer that reads text ends it at a zero byte.
    std::string answer;
    // The answer moves to a local, so the observer's pointer is valid only during the call.
    answer.swap(m_Answer);
    if (m_Observer)
        m_Observer->SetResponseData(answer.c_str(), int(answer.size()));
    m_State = Done;
}

void CorvixSocket::Run()
{
    if (!IsInProgress() || !m_Easy)
        return;
    int running = 0;
    curl_multi_perform(m_Multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_Easy) {
            finish(message->data.result);
            // finish has released the handle, so neither the message nor m_Easy may be used any
            // more.
            return;
        }
    }

    // Where the exchange stands, from the times curl has recorded so far.
    curl_off_t lookup = 0, connect = 0, secure = 0, sent = 0;
    curl_easy_getinfo(m_Easy, CURLINFO_NAMELOOKUP_TIME_T, &lookup);
    curl_easy_getinfo(m_Easy, CURLINFO_CONNECT_TIME_T, &connect);
    curl_easy_getinfo(m_Easy, CURLINFO_APPCONNECT_TIME_T, &secure);
    curl_easy_getinfo(m_Easy, CURLINFO_PRETRANSFER_TIME_T, &sent);
    int state = Resolving;
    // Tested from the latest phase back. With lookup and connect times set but no handshake time,
    // http counts as Sending, while https stays Connecting, so the handshake falls under the
    // connect limit.
    if (sent > 0)
        state = Receiving;
    else if (connect > 0 && (secure > 0 || !m_Secure))
        state = Sending;
    else if (lookup > 0)
        state = Connecting;
    const int now = VTRGetMSTime();
    if (state != m_State) {
        m_State = state;
        // Each phase is timed from its own start. Sending and Receiving have no limit here.
        m_PhaseTime = now;
        return;
    }
    const int elapsed = VTRElapsedMS(m_PhaseTime, now);
    if (m_State == Resolving && elapsed > ResolveLimitMS)
        fail("host lookup timed out");
    else if (m_State == Connecting && elapsed > ConnectLimitMS)
        fail("connect timed out");
}

// A request that has already ended keeps its state.
void CorvixSocket::Cancel()
{
    if (!IsInProgress())
        return;
    release();
    m_Answer.clear();
    m_State = Cancelled;
}

// Sleeps until the transfer has activity or ms have passed; the data itself moves only in Run.
void CorvixSocket::Wait(int ms)
{
    if (m_Multi && m_Easy)
        curl_multi_poll(m_Multi, nullptr, 0, ms, nullptr);
}

void CorvixSocket::progress(int ms)
{
    Wait(ms);
    Run();
}
