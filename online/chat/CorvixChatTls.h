#pragma once

#include <string>

#include <gloox/tlsbase.h>

namespace vantor
{

//! The chat stream's TLS over GnuTLS for gloox: the server's chain is
//! checked against the given CA files and its name against the chat domain,
//! and the outcome reaches the connection listener as the certificate
//! status (CertOk only when both hold). Ciphertext goes in and out through
//! gloox's handler; nothing here touches the socket.
class CorvixChatTls : public gloox::TLSBase
{
public:
    CorvixChatTls(gloox::TLSHandler* handler, const std::string& server);
    ~CorvixChatTls() override;
    CorvixChatTls(const CorvixChatTls&) = delete;
    CorvixChatTls& operator=(const CorvixChatTls&) = delete;

    bool init(const std::string& clientKey, const std::string& clientCerts,
              const gloox::StringList& cacerts) override;
    bool encrypt(const std::string& data) override;
    int decrypt(const std::string& data) override;
    void cleanup() override;
    bool handshake() override;
    void setCACerts(const gloox::StringList& cacerts) override;
    void setClientCert(const std::string& clientKey, const std::string& clientCerts) override;

private:
    static long Push(void* self, const void* data, size_t size);
    static long Pull(void* self, void* data, size_t size);
    static int PullTimeout(void* self, unsigned milliseconds);
    void Verify();
    void Drain();
    //! Runs one call into the session. A cleanup asked for from inside it
    //! (a failed write tears the stream down from Push) waits until the
    //! outermost call has returned; callers check m_session afterwards.
    template <class Call> auto InSession(Call call);

    void* m_session = nullptr;
    void* m_credentials = nullptr;
    std::string m_received;
    bool m_failed = false;
    int m_calls = 0;
    bool m_cleanupPending = false;
};

} // namespace vantor
