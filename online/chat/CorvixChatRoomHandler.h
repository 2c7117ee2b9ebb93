#pragma once

#include <gloox/mucinvitationhandler.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>

namespace vantor
{

class CorvixChat;

//! The invitation handler of the client and the room and configuration
//! handler of every room of the component: passes invitations, participant
//! presence, room messages and configuration results to the component.
class CorvixChatRoomHandler : public gloox::MUCInvitationHandler,
                              public gloox::MUCRoomHandler,
                              public gloox::MUCRoomConfigHandler
{
public:
    //! client: the one whose invitations it hears (null for none).
    CorvixChatRoomHandler(CorvixChat* chat, gloox::ClientBase* client);

    //! The last argument is the inviter's display name (empty without one).
    void handleMUCInvitation(const gloox::JID& room, const gloox::JID& from,
                             const std::string& reason, const std::string& body,
                             const std::string& password, bool cont,
                             const std::string& inviterName) override;
    void handleMUCParticipantPresence(gloox::MUCRoom* room,
                                      const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv) override;
    void handleMUCSubject(gloox::MUCRoom* room, const std::string& nick,
                          const std::string& subject) override;
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom* room, int features, const std::string& name,
                       const gloox::DataForm* infoForm) override;
    void handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items) override;
    void handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                const std::string& reason) override;
    //! Accepts the service's default configuration (an instant room).
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCConfigList(gloox::MUCRoom* room, const gloox::MUCListItemList& items,
                             gloox::MUCOperation operation) override;
    void handleMUCConfigForm(gloox::MUCRoom* room, const gloox::DataForm& form) override;
    void handleMUCConfigResult(gloox::MUCRoom* room, bool success,
                               gloox::MUCOperation operation) override;
    void handleMUCRequest(gloox::MUCRoom* room, const gloox::DataForm& form) override;

    //! The state the screens get for a roster presence number (1 to 4 kept,
    //! 5 extended away as 3, 6 unavailable as 5); 0 for none.
    static int RoomState(int presence);

    CorvixChat* m_chat;
};

} // namespace vantor
