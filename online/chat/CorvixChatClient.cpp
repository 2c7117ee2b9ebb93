/*
 * Starts a gloox stream on a TCP socket that is already connected and checks the nesting of
 * incoming bytes before gloox parses them. ConnectOnSocket installs a connection object and a TLS
 * object, then starts the stream; the CA files must be set before that, as the TLS setup reads
 * them. Received bytes enter through three handlers, and the one that sees them as plain text asks
 * Admit, which lets them through or ends the stream. Parsed stanzas arrive in handleTag, which
 * notes the condition of a stream error and takes room invitations out of the usual route.
 */
#include "online/chat/CorvixChatClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <gloox/connectiontcpclient.h>
#include <gloox/mucinvitationhandler.h>
#include <gloox/tag.h>

#include "online/chat/CorvixChatTls.h"
#include "online/chat/InvitorName.h"
#include "online/portable/VantorPortable.h"

namespace vantor
{

namespace
{

//! gloox's TCP connection on a socket whose connect already finished, so
//! that starting the stream never waits for a lookup or a connect.
class ConnectedTCPClient : public gloox::ConnectionTCPClient
{
public:
    ConnectedTCPClient(gloox::ConnectionDataHandler* handler, const gloox::LogSink& log,
                       const std::string& server, int socket)
        : ConnectionTCPClient(handler, log, server), m_pending(socket)
    {}

    ~ConnectedTCPClient() override
    {
        // Still set only when connect never handed the socket to the base class; otherwise it is
        // -1 and is not closed here.
        if (m_pending >= 0)
            ::close(m_pending);
    }

    gloox::ConnectionError connect() override
    {
        // Works once per object: a second call finds m_pending at -1 and answers ConnNotConnected.
        if (m_pending < 0 || !m_handler)
            return gloox::ConnNotConnected;
        setSocket(m_pending);
        m_pending = -1;
        m_handler->handleConnect(this);
        return gloox::ConnNoError;
    }

    //! A write to a peer that has gone fails without a signal. The failure
    //! is reported by the next recv, outside any TLS call that may be under
    //! way, and after what the peer sent before it (a stream error says why
    //! the stream ended).
    bool send(const std::string& data) override
    {
        if (data.empty() || m_socket < 0 || m_writeFailed)
            return false;
        size_t sent = 0;
        while (sent < data.size()) {
            // The kernel may take only part of the data: if 600 of 1000 bytes go out, the next
            // round sends the remaining 400 from offset 600.
            const ssize_t n =
                ::send(m_socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                // Only the flag is set here; recv turns it into a disconnect, and further sends
                // fail at once until cleanup clears it.
                m_writeFailed = true;
                return false;
            }
            sent += size_t(n);
        }
        m_totalBytesOut += long(sent);
        return true;
    }

    gloox::ConnectionError recv(int timeout) override
    {
        if (!m_writeFailed)
            return ConnectionTCPClient::recv(timeout);
        // A zero timeout, because the connection is already known to be broken and only bytes that
        // have arrived are still of interest.
        const gloox::ConnectionError read = ConnectionTCPClient::recv(0);
        // Three cases end here: the read itself failed, a handler called during the read ran
        // cleanup and so reset m_writeFailed, or more bytes are waiting and the write error is
        // left for a later recv.
        if (read != gloox::ConnNoError || !m_writeFailed || dataAvailable(0))
            return read;
        if (m_handler)
            m_handler->handleDisconnect(this, gloox::ConnIoError);
        return gloox::ConnIoError;
    }

    void cleanup() override
    {
        ConnectionTCPClient::cleanup();
        m_writeFailed = false;
    }

private:
    int m_pending;
    bool m_writeFailed = false;
};

std::string childText(const gloox::Tag* tag, const char* name)
{
    // A null tag or an absent child gives an empty string, so an invitation without a reason or
    // password reaches the handler with empty ones.
    const gloox::Tag* child = tag ? tag->findChild(name) : nullptr;
    return child ? child->cdata() : std::string();
}

} // namespace

CorvixChatClient::CorvixChatClient(const gloox::JID& jid, const std::string& password)
    : Client(jid, password)
{
    registerStanzaExtension(new InvitorName());
}

bool CorvixChatClient::ConnectOnSocket(int socket)
{
    // The depth and a refusal outlast a stream; without the reset, a client refused once would
    // drop all bytes of its next stream.
    m_nesting.Reset();
    // The socket belongs to the new connection object from here, even when the TLS setup below
    // fails, so the caller must not close it after a false result.
    setConnectionImpl(new ConnectedTCPClient(this, logInstance(), server(), socket));
    // Our TLS checks the server's certificate against the CA files and the
    // chat domain itself.
    CorvixChatTls* tls = new CorvixChatTls(this, server());
    if (!tls->init(gloox::EmptyString, gloox::EmptyString, m_caFiles)) {
        // The client does not hold the TLS object until setEncryptionImpl, so a failed one is
        // deleted here.
        delete tls;
        return false;
    }
    setEncryptionImpl(tls);
    // The false argument makes gloox return once the stream is started instead of looping on recv;
    // the replies are read by later recv calls.
    return connect(false);
}

bool CorvixChatClient::Admit(const std::string& data)
{
    // The stream was already closed at the first refusal, so later bytes are dropped without a
    // second error or disconnect.
    if (m_nesting.Refused())
        return false;
    if (m_nesting.Feed(data.data(), data.size()))
        return true;
    QV_DEBUG_OUT("[CorvixChat] The stream nests deeper than %d elements or hides markup: closed\n",
                 CorvixChatNesting::kMaxDepth);
    // Sent before handleDisconnect, while the connection can still carry it.
    send("<stream:error><policy-violation xmlns='" + gloox::XMLNS_XMPP_STREAM +
         "'/></stream:error></stream:stream>");
    handleDisconnect(connectionImpl(), gloox::ConnParseError);
    return false;
}

void CorvixChatClient::handleReceivedData(const gloox::ConnectionBase* connection,
                                          const std::string& data)
{
    // Encrypted or compressed bytes are read once they are plain.
    const bool plain =
        !(m_encryption && m_encryptionActive) && !(m_compression && m_compressionActive);
    // Ciphertext or compressed data would look like random markup to the counter. With TLS on and
    // no compression, bytes pass here uncounted and are counted once in handleDecryptedData.
    if (!plain || Admit(data))
        Client::handleReceivedData(connection, data);
}

void CorvixChatClient::handleDecryptedData(const gloox::TLSBase* base, const std::string& data)
{
    // With compression active the decrypted bytes are still packed, so the check is left to
    // handleDecompressedData.
    if ((m_compression && m_compressionActive) || Admit(data))
        Client::handleDecryptedData(base, data);
}

void CorvixChatClient::handleDecompressedData(const std::string& data)
{
    if (Admit(data))
        Client::handleDecompressedData(data);
}

bool CorvixChatClient::IsInvitation(const gloox::Tag* tag)
{
    if (!tag || tag->name() != "message")
        return false;
    // Matched by namespace as well as name, since a message may carry other x elements.
    const gloox::Tag* x = tag->findChild("x", "xmlns", gloox::XMLNS_MUC_USER);
    return x && x->findChild("invite");
}

gloox::StreamError CorvixChatClient::StreamErrorCondition() const
{
    // The index of a match is cast straight to gloox::StreamError, so the order must stay that of
    // gloox's enum: "conflict" at index 2 becomes StreamErrorConflict.
    static const char* const conditions[] = {"bad-format",
                                             "bad-namespace-prefix",
                                             "conflict",
                                             "connection-timeout",
                                             "host-gone",
                                             "host-unknown",
                                             "improper-addressing",
                                             "internal-server-error",
                                             "invalid-from",
                                             "invalid-id",
                                             "invalid-namespace",
                                             "invalid-xml",
                                             "not-authorized",
                                             "not-well-formed",
                                             "policy-violation",
                                             "remote-connection-failed",
                                             "resource-constraint",
                                             "restricted-xml",
                                             "see-other-host",
                                             "system-shutdown",
                                             "undefined-condition",
                                             "unsupported-encoding",
                                             "unsupported-stanza-type",
                                             "unsupported-version",
                                             "xml-not-well-formed"};
    for (size_t i = 0; i < sizeof(conditions) / sizeof(conditions[0]); ++i)
        if (m_streamCondition == conditions[i])
            return gloox::StreamError(i);
    // Reached when no condition was recorded or its name is not in the table.
    return streamError();
}

void CorvixChatClient::handleTag(gloox::Tag* tag)
{
    if (tag && tag->name() == "error" && tag->xmlns() == gloox::XMLNS_STREAM) {
        m_streamCondition.clear();
        // The text child shares the namespace of the condition and is skipped by name; children
        // from other namespaces are ignored. The error itself still goes on to gloox below, as it
        // is no invitation.
        for (const gloox::Tag* child : tag->children())
            if (child->name() != "text" && child->xmlns() == gloox::XMLNS_XMPP_STREAM)
                m_streamCondition = child->name();
    }
    if (!m_invitationHandler || !IsInvitation(tag) ||
        !(tag->xmlns().empty() || tag->xmlns() == gloox::XMLNS_CLIENT)) {
        Client::handleTag(tag);
        return;
    }
    // IsInvitation has already found both elements, so neither pointer can be null here.
    const gloox::Tag* x = tag->findChild("x", "xmlns", gloox::XMLNS_MUC_USER);
    const gloox::Tag* invite = x->findChild("invite");
    m_invitationHandler->handleMUCInvitation(
        gloox::JID(tag->findAttribute("from")), gloox::JID(invite->findAttribute("from")),
        childText(invite, "reason"), childText(tag, "body"), childText(x, "password"),
        invite->hasChild("continue"), childText(tag, "invitorName"));
}

} // namespace vantor
