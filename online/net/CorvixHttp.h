#pragma once

#include <memory>
#include <string>

#include "online/net/CorvixSocket.h"
#include "online/net/CorvixSocketObserver.h"

//! Sends service requests by GET or POST over its socket, adding the
//! protocol version "v", and keeps the last answer body.
class CorvixHttp : public CorvixSocketObserver
{
public:
    //! Longest GET URL; a longer one fails as a network error.
    static constexpr size_t MaxGetURL = 8192;

    CorvixHttp(const char* host, const char* version, const char* path);
    virtual ~CorvixHttp();

    //! url + "?" + query + "&v=" + version; nothing when an argument is null.
    void sendByGet(const char* url, const char* query);
    //! body + "&v=" + version as a form; nothing when an argument is null.
    void sendByPost(const char* url, const char* body);
    void UpdateRequest() { m_Socket->Run(); }
    bool IsInProgress() const { return m_Socket->IsInProgress(); }
    bool IsErrorOccurred() const { return m_Socket->IsErrorOccurred(); }
    void Cancel() { m_Socket->Cancel(); }
    //! The body of the last completed answer, or null.
    const char* GetResponse() const { return m_HasResponse ? m_Response.c_str() : nullptr; }
    int GetResponseLength() const { return int(m_Response.size()); }
    CorvixSocket& GetSocket() { return *m_Socket; }

    const char* GetRequestURL() override { return m_URL.c_str(); }
    const char* GetRequestData() override { return m_Post ? m_Body.c_str() : nullptr; }
    int GetRequestLength() override { return int(m_Body.size()); }
    void SetResponseData(const char* data, int length) override;

private:
    void clearRequest();

    std::unique_ptr<CorvixSocket> m_Socket;
    std::string m_Host;
    std::string m_Version;
    std::string m_Path;
    std::string m_URL;
    std::string m_Body;
    std::string m_Response;
    bool m_HasResponse = false;
    bool m_Post = false;
};
