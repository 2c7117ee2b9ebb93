/*
 * Opens a TCP connection through libcurl without blocking and gives the caller a socket that
 * outlives the curl handles. The constructor queues the connect or fails at once on unusable
 * input, Step drives it until it leaves Pending for good, and TakeSocket then hands the result
 * over.
 */
#include "online/chat/CorvixChatConnector.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <curl/curl.h>

#include "online/portable/VantorPortable.h"

namespace vantor
{

CorvixChatConnector::CorvixChatConnector(const std::string& host, int port)
{
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    m_easy = easy;
    m_multi = multi;
    // These characters would change how the URL is parsed: "a/b" would connect to host "a".
    // Brackets are refused too, so an IPv6 literal fails.
    if (!easy || !multi || host.empty() || port <= 0 || port > 65535 ||
        host.find_first_of("/?#@ []") != std::string::npos) {
        m_state = Failed;
        m_error = gloox::ConnDnsError;
        return;
    }
    const std::string url = "http://" + host + ":" + std::to_string(port) + "/";
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Stops after the TCP connect, so no HTTP request is sent; the scheme only serves to form a
    // URL.
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    // An empty string also overrides proxies set in the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    curl_multi_add_handle(multi, easy);
}

CorvixChatConnector::~CorvixChatConnector()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_multi && m_easy)
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
    if (m_easy)
        curl_easy_cleanup(static_cast<CURL*>(m_easy));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

CorvixChatConnector::EState CorvixChatConnector::Step()
{
    if (m_state != Pending)
        return m_state;
    CURLM* multi = static_cast<CURLM*>(m_multi);
    CURL* easy = static_cast<CURL*>(m_easy);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != easy)
            continue;
        curl_socket_t socket = CURL_SOCKET_BAD;
        // Cleaning up the easy handle may close curl's own descriptor, so a duplicate is kept. If
        // duplicating fails, m_socket stays -1 and the connect counts as refused.
        if (message->data.result == CURLE_OK &&
            curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
            socket != CURL_SOCKET_BAD)
            m_socket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        if (m_socket >= 0) {
            // gloox writes whole stanzas with plain send calls.
            const int flags = fcntl(m_socket, F_GETFL);
            fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK);
            m_state = Connected;
        } else {
            m_state = Failed;
            m_error = message->data.result == CURLE_COULDNT_RESOLVE_HOST
                          ? gloox::ConnDnsError
                          : gloox::ConnConnectionRefused;
            QV_DEBUG_OUT("[CorvixChat] Connect failed: %d\n", int(message->data.result));
        }
        // The message is no longer valid after this call, so its result is read above.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        m_easy = nullptr;
    }
    return m_state;
}

int CorvixChatConnector::TakeSocket()
{
    const int socket = m_state == Connected ? m_socket : -1;
    m_socket = -1;
    return socket;
}

void CorvixChatConnector::SplitServer(const char* server, std::string& host, int& port)
{
    host = server ? server : "";
    const size_t colon = host.rfind(':');
    // Takes one to five digits: "host:5222" is split, while "host:" and "host:123456" stay whole.
    // "host:99999" is split too, and the constructor then refuses the port.
    if (colon == std::string::npos || colon + 1 == host.size() || colon + 6 < host.size() ||
        host.find_first_not_of("0123456789", colon + 1) != std::string::npos)
        return;
    port = std::atoi(host.c_str() + colon + 1);
    host.resize(colon);
}

} // namespace vantor
