#pragma once

#include <string>

#include <gloox/gloox.h>

namespace vantor
{

//! A TCP connect that never waits: the name is looked up and the connect
//! made by libcurl's multi interface (threaded resolver), stepped once a
//! frame. 30 s at most.
class CorvixChatConnector
{
public:
    enum EState
    {
        Pending,
        Connected,
        Failed
    };

    CorvixChatConnector(const std::string& host, int port);
    ~CorvixChatConnector();
    CorvixChatConnector(const CorvixChatConnector&) = delete;
    CorvixChatConnector& operator=(const CorvixChatConnector&) = delete;

    //! Advances the connect without waiting.
    EState Step();
    //! The connected socket, in blocking mode, now owned by the caller; -1
    //! unless Connected.
    int TakeSocket();
    //! Why it failed: ConnDnsError or ConnConnectionRefused.
    gloox::ConnectionError Error() const { return m_error; }

    //! "host" or "host:port" (digits) into its parts; the port stays as
    //! given without one.
    static void SplitServer(const char* server, std::string& host, int& port);

private:
    void* m_multi = nullptr;
    void* m_easy = nullptr;
    EState m_state = Pending;
    int m_socket = -1;
    gloox::ConnectionError m_error = gloox::ConnNoError;
};

} // namespace vantor
