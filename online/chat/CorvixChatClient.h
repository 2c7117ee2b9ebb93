#pragma once

#include <string>

#include <gloox/client.h>

#include "online/chat/CorvixChatNesting.h"

namespace gloox
{
class MUCInvitationHandler;
class Tag;
} // namespace gloox

namespace vantor
{

//! gloox's client whose room invitations carry the inviter's name: a
//! message with <x xmlns=muc#user><invite/></x> goes to the invitation
//! handler alone, with the <invitorName> text as the last argument of
//! handleMUCInvitation (in place of gloox's thread); every other stanza
//! takes gloox's usual route.
class CorvixChatClient : public gloox::Client
{
public:
    CorvixChatClient(const gloox::JID& jid, const std::string& password);

    void SetInvitationHandler(gloox::MUCInvitationHandler* handler)
    {
        m_invitationHandler = handler;
    }
    //! The CA files that the server's certificate must chain to.
    void SetCAFiles(const gloox::StringList& files)
    {
        m_caFiles = files;
        setCACerts(files);
    }
    //! Connects on a socket whose TCP connect has finished (owned from then
    //! on); false when the stream cannot start.
    bool ConnectOnSocket(int socket);

    void handleTag(gloox::Tag* tag) override;
    // Every road of received bytes into gloox's parser: the plain stream,
    // its decrypted and its decompressed bytes. Each goes to the parser
    // only once the nesting counter has read it; a stream nested too deep
    // ends as a protocol error.
    void handleReceivedData(const gloox::ConnectionBase* connection,
                            const std::string& data) override;
    void handleDecryptedData(const gloox::TLSBase* base, const std::string& data) override;
    void handleDecompressedData(const std::string& data) override;

    //! The condition of the stream error that closed the stream, read from
    //! the error itself (gloox's own reading lets a <text> child win).
    gloox::StreamError StreamErrorCondition() const;

    //! A message stanza holding a room invitation.
    static bool IsInvitation(const gloox::Tag* tag);

private:
    //! Whether the bytes may go to the parser; a refusal closes the stream
    //! with a policy violation and tells the listeners of a parse error.
    bool Admit(const std::string& data);

    gloox::MUCInvitationHandler* m_invitationHandler = nullptr;
    CorvixChatNesting m_nesting;
    gloox::StringList m_caFiles;
    std::string m_streamCondition;
};

} // namespace vantor
