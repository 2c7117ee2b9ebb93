/*
 * Turns gloox's room callbacks into calls on the chat component. Invitations, participant
 * presence, messages, declined invitations and configuration results are reduced to C strings and
 * plain values and passed to m_chat; the other callbacks log and pass nothing on. The handler
 * keeps no state besides m_chat, which it uses without a null check, so the component has to exist
 * as long as callbacks can arrive.
 */
#include "online/chat/CorvixChatRoomHandler.h"

#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/presence.h>

#include "online/chat/CorvixChat.h"
#include "online/portable/VantorPortable.h"

namespace vantor
{

namespace
{

// Builds room@service without the nick, so the reports of one room carry the same address whatever
// nick the player has there.
std::string roomAddress(const gloox::MUCRoom* room)
{
    return room->name() + "@" + room->service();
}

} // namespace

CorvixChatRoomHandler::CorvixChatRoomHandler(CorvixChat* chat, gloox::ClientBase* client)
    : MUCInvitationHandler(client), m_chat(chat)
{}

// The numbers fit CorvixChatRoom::OnParticipantPresence: 6 becomes 5, which removes the nick
// there, while a raw 5 becomes 3 and only changes its state. Anything outside 1 to 6 gives 0,
// which that method ignores.
int CorvixChatRoomHandler::RoomState(int presence)
{
    switch (presence) {
    case 1:
    case 2:
    case 3:
    case 4:
        return presence;
    case 5:
        return 3;
    case 6:
        return 5;
    default:
        return 0;
    }
}

void CorvixChatRoomHandler::handleMUCInvitation(const gloox::JID& room, const gloox::JID& from,
                                                const std::string& reason, const std::string&,
                                                const std::string& password, bool,
                                                const std::string& inviterName)
{
    QV_DEBUG_OUT("[CorvixChatRoomHandler] Invitation\n");
    // The C strings are to be used only during this call, so the component has to copy what it
    // keeps; the same holds for the other calls on m_chat here.
    m_chat->OnChatMUCInvitation(room.full().c_str(), from.full().c_str(), reason.c_str(),
                                password.c_str(), inviterName.c_str());
}

void CorvixChatRoomHandler::handleMUCParticipantPresence(
    gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
    const gloox::Presence& presence)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Participant presence\n");
    if (!room || !participant.nick)
        return;
    // The nick is the resource part of the participant's room address. PresenceNumber's value goes
    // on as it is; RoomState is not applied here.
    m_chat->OnChatMUCParticipantPresence(roomAddress(room).c_str(),
                                         participant.nick->resource().c_str(),
                                         CorvixChat::PresenceNumber(presence.presence()));
}

void CorvixChatRoomHandler::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Message\n");
    // Name and service go separately, unlike in the presence report. The sender's nick is the
    // resource, empty when the room itself speaks; the last parameter is ignored, so private and
    // public messages arrive alike.
    if (room)
        m_chat->OnChatMUCMessage(room->name().c_str(), room->service().c_str(),
                                 msg.from().resource().c_str(), msg.body().c_str());
}

void CorvixChatRoomHandler::handleMUCSubject(gloox::MUCRoom*, const std::string&,
                                             const std::string&)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Subject\n");
}

void CorvixChatRoomHandler::handleMUCError(gloox::MUCRoom*, gloox::StanzaError error)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Error: %d\n", int(error));
}

void CorvixChatRoomHandler::handleMUCInfo(gloox::MUCRoom*, int, const std::string&,
                                          const gloox::DataForm*)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Info\n");
}

void CorvixChatRoomHandler::handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Items\n");
}

void CorvixChatRoomHandler::handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                                   const std::string& reason)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Invitation declined\n");
    if (room)
        m_chat->OnChatMUCInviteDecline(roomAddress(room).c_str(), invitee.full().c_str(),
                                       reason.c_str());
}

bool CorvixChatRoomHandler::handleMUCRoomCreation(gloox::MUCRoom*)
{
    QV_DEBUG_OUT("[CorvixChatMUCHandler] Room created\n");
    // A false would leave the new room waiting for a configuration, and handleMUCConfigForm only
    // logs the form.
    return true;
}

void CorvixChatRoomHandler::handleMUCConfigList(gloox::MUCRoom*, const gloox::MUCListItemList&,
                                                gloox::MUCOperation)
{
    QV_DEBUG_OUT("[CorvixChatRoomHandler] Config list\n");
}

void CorvixChatRoomHandler::handleMUCConfigForm(gloox::MUCRoom*, const gloox::DataForm&)
{
    QV_DEBUG_OUT("[CorvixChatRoomHandler] Config form\n");
}

void CorvixChatRoomHandler::handleMUCConfigResult(gloox::MUCRoom* room, bool success,
                                                  gloox::MUCOperation)
{
    QV_DEBUG_OUT("[CorvixChatRoomHandler] Config result: %d\n", int(success));
    // The operation is not passed on, so the component learns only success or failure for the
    // room.
    if (room)
        m_chat->OnChatMUCConfigResult(roomAddress(room).c_str(), success);
}

void CorvixChatRoomHandler::handleMUCRequest(gloox::MUCRoom*, const gloox::DataForm&)
{
    QV_DEBUG_OUT("[CorvixChatRoomHandler] Request\n");
}

} // namespace vantor
