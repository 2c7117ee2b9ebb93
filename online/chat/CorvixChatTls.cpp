/*
 * Runs a GnuTLS client session on memory buffers while gloox moves the bytes. Ciphertext enters
 * through decrypt, waits in m_received and is taken by Pull; what GnuTLS writes leaves through
 * Push to the handler, and plaintext comes out of Drain. init has to succeed before handshake,
 * which is repeated as bytes arrive until m_secure is set. A handler may call cleanup in the
 * middle of a GnuTLS call, so handshake, send and receive run through InSession and m_session is
 * checked after each.
 */
#include "online/chat/CorvixChatTls.h"

#include <cerrno>
#include <cstring>

#include <gloox/tlshandler.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include "online/portable/VantorPortable.h"

namespace vantor
{

namespace
{

gnutls_session_t session(void* handle)
{
    return static_cast<gnutls_session_t>(handle);
}

} // namespace

CorvixChatTls::CorvixChatTls(gloox::TLSHandler* handler, const std::string& server)
    : TLSBase(handler, server)
{}

CorvixChatTls::~CorvixChatTls()
{
    cleanup();
}

bool CorvixChatTls::init(const std::string&, const std::string&, const gloox::StringList& cacerts)
{
    cleanup();
    gnutls_certificate_credentials_t credentials = nullptr;
    if (gnutls_certificate_allocate_credentials(&credentials) < 0)
        return false;
    // Stored at once, so that cleanup frees the credentials if a later step fails.
    m_credentials = credentials;
    setCACerts(cacerts);
    gnutls_session_t made = nullptr;
    if (gnutls_init(&made, GNUTLS_CLIENT | GNUTLS_NONBLOCK) < 0)
        return false;
    m_session = made;
    gnutls_set_default_priority(made);
    gnutls_credentials_set(made, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_server_name_set(made, GNUTLS_NAME_DNS, m_server.data(), m_server.size());
    // The callbacks get this object back as their first argument, so it must stay at one address
    // while the session lives.
    gnutls_transport_set_ptr(made, this);
    gnutls_transport_set_push_function(made, reinterpret_cast<gnutls_push_func>(&Push));
    gnutls_transport_set_pull_function(made, reinterpret_cast<gnutls_pull_func>(&Pull));
    gnutls_transport_set_pull_timeout_function(made, &PullTimeout);
    m_valid = true;
    return true;
}

void CorvixChatTls::setCACerts(const gloox::StringList& cacerts)
{
    m_cacerts = cacerts;
    if (!m_credentials)
        return;
    // A file that yields no certificate is only logged: init still succeeds, and the gap can show
    // later as an unknown signer in Verify.
    for (const std::string& file : m_cacerts)
        if (gnutls_certificate_set_x509_trust_file(
                static_cast<gnutls_certificate_credentials_t>(m_credentials), file.c_str(),
                GNUTLS_X509_FMT_PEM) <= 0)
            QV_DEBUG_OUT("[CorvixChat] No CA read from %s\n", file.c_str());
}

void CorvixChatTls::setClientCert(const std::string& clientKey, const std::string& clientCerts)
{
    m_clientKey = clientKey;
    m_clientCerts = clientCerts;
}

template <class Call> auto CorvixChatTls::InSession(Call call)
{
    ++m_calls;
    // For example, gnutls_handshake calls Push, whose handler fails to write and calls cleanup.
    // With m_calls at 1 that only sets the flag, Push answers -1, and the session is freed below
    // once the count is back at 0. The result is held by value, so it outlives the session.
    const auto result = call(session(m_session));
    if (--m_calls == 0 && m_cleanupPending)
        cleanup();
    return result;
}

void CorvixChatTls::cleanup()
{
    if (m_calls > 0) {
        m_cleanupPending = true;
        return;
    }
    m_cleanupPending = false;
    if (m_session)
        gnutls_deinit(session(m_session));
    m_session = nullptr;
    if (m_credentials)
        gnutls_certificate_free_credentials(
            static_cast<gnutls_certificate_credentials_t>(m_credentials));
    m_credentials = nullptr;
    m_received.clear();
    m_secure = false;
    m_valid = false;
}

long CorvixChatTls::Push(void* self, const void* data, size_t size)
{
    CorvixChatTls* tls = static_cast<CorvixChatTls*>(self);
    // GnuTLS may write again before it returns, and after a teardown nothing more goes to the
    // handler. The flag is read again below because the handler itself may have set it.
    if (tls->m_handler && !tls->m_cleanupPending)
        tls->m_handler->handleEncryptedData(tls, std::string(static_cast<const char*>(data), size));
    if (tls->m_cleanupPending) {
        // The stream went down under this write.
        gnutls_transport_set_errno(session(tls->m_session), EPIPE);
        return -1;
    }
    return long(size);
}

long CorvixChatTls::Pull(void* self, void* data, size_t size)
{
    CorvixChatTls* tls = static_cast<CorvixChatTls*>(self);
    if (tls->m_received.empty()) {
        // EAGAIN means no data yet, while answering 0 would mean the peer has closed. With 100
        // bytes waiting, a request for 5 takes 5 and leaves 95 for the next call.
        gnutls_transport_set_errno(session(tls->m_session), EAGAIN);
        return -1;
    }
    const size_t n = std::min(size, tls->m_received.size());
    std::memcpy(data, tls->m_received.data(), n);
    tls->m_received.erase(0, n);
    return long(n);
}

int CorvixChatTls::PullTimeout(void* self, unsigned)
{
    // Never waits: answers whether received bytes are ready.
    return static_cast<CorvixChatTls*>(self)->m_received.empty() ? 0 : 1;
}

bool CorvixChatTls::handshake()
{
    if (!m_session || m_failed)
        return false;
    if (m_secure)
        return true;
    const int result = InSession(gnutls_handshake);
    if (!m_session)
        return false;
    // True here means still running, not finished; the next decrypt continues it.
    if (result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED)
        return true;
    if (result < 0) {
        QV_DEBUG_OUT("[CorvixChat] TLS handshake failed: %d\n", result);
        m_failed = true;
        m_certInfo.status = gloox::CertInvalid;
        if (m_handler)
            m_handler->handleHandshakeResult(this, false, m_certInfo);
        return false;
    }
    // Set before the handler is told, because encrypt sends only when this is set and the handler
    // may call it at once. A bad certificate does not fail the handshake: the handler gets true
    // and has to look at m_certInfo.status.
    m_secure = true;
    Verify();
    if (m_handler)
        m_handler->handleHandshakeResult(this, true, m_certInfo);
    // Application data may have come in with the last handshake bytes; without this it would wait
    // for the next decrypt.
    Drain();
    return true;
}

void CorvixChatTls::Verify()
{
    gnutls_session_t s = session(m_session);
    unsigned status = 0;
    int result = 0;
    if (m_server.empty())
        result = gnutls_certificate_verify_peers2(s, &status);
    else
        result = gnutls_certificate_verify_peers3(s, m_server.c_str(), &status);
    int flags = 0;
    if (status & GNUTLS_CERT_INVALID)
        flags |= gloox::CertInvalid;
    if (status & GNUTLS_CERT_SIGNER_NOT_FOUND)
        flags |= gloox::CertSignerUnknown;
    if (status & GNUTLS_CERT_REVOKED)
        flags |= gloox::CertRevoked;
    if (status & GNUTLS_CERT_EXPIRED)
        flags |= gloox::CertExpired;
    if (status & GNUTLS_CERT_NOT_ACTIVATED)
        flags |= gloox::CertNotActive;
    if (status & GNUTLS_CERT_UNEXPECTED_OWNER)
        flags |= gloox::CertWrongPeer;
    if (status & GNUTLS_CERT_SIGNER_NOT_CA)
        flags |= gloox::CertSignerNotCa;
    // A failed check can leave status at 0, which would read as CertOk, so the call's own result
    // counts too.
    if (result < 0 || gnutls_certificate_type_get(s) != GNUTLS_CRT_X509)
        flags |= gloox::CertInvalid;
    m_certInfo.status = flags;
    m_certInfo.chain = flags == gloox::CertOk;
    m_certInfo.server = m_server;
    const char* protocol = gnutls_protocol_get_name(gnutls_protocol_get_version(s));
    const char* cipher = gnutls_cipher_get_name(gnutls_cipher_get(s));
    const char* mac = gnutls_mac_get_name(gnutls_mac_get(s));
    m_certInfo.protocol = protocol ? protocol : "";
    m_certInfo.cipher = cipher ? cipher : "";
    m_certInfo.mac = mac ? mac : "";
}

bool CorvixChatTls::encrypt(const std::string& data)
{
    if (!m_secure) {
        handshake();
        return false;
    }
    // A record holds at most 16384 bytes, so 20000 go out as 16384 and then 3616.
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = InSession([&](gnutls_session_t s) {
            return gnutls_record_send(s, data.data() + sent, data.size() - sent);
        });
        if (!m_session)
            return false;
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED)
            continue;
        if (n < 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

int CorvixChatTls::decrypt(const std::string& data)
{
    m_received += data;
    if (!m_secure) {
        handshake();
        return int(data.size());
    }
    Drain();
    // All bytes were buffered, so the full size is the answer even when a record is still
    // incomplete.
    return int(data.size());
}

void CorvixChatTls::Drain()
{
    // A larger record is delivered in pieces: 10000 bytes arrive at the handler as 4096, 4096 and
    // 1808.
    char buffer[4096];
    while (m_secure && m_session) {
        // Lets the "again" case below see whether the call consumed anything; without progress the
        // loop ends instead of spinning.
        const size_t before = m_received.size();
        const ssize_t n = InSession(
            [&](gnutls_session_t s) { return gnutls_record_recv(s, buffer, sizeof(buffer)); });
        if (!m_session)
            break;
        if (n > 0) {
            if (m_handler)
                m_handler->handleDecryptedData(this, std::string(buffer, size_t(n)));
            continue;
        }
        // A record that carried no data (a session ticket) answers "again"
        // while more received bytes wait.
        if ((n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) && m_received.size() < before)
            continue;
        if (n != GNUTLS_E_AGAIN && n != GNUTLS_E_INTERRUPTED && n != 0)
            QV_DEBUG_OUT("[CorvixChat] TLS record error: %d\n", int(n));
        break;
    }
}

} // namespace vantor
