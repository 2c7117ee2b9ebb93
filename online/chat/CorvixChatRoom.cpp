/*
 * Wraps one gloox room for the chat component and keeps the list of who is in it. Outgoing traffic
 * goes through m_room or, for a decline, straight through the component's client; presence reports
 * enter through OnParticipantPresence, which edits m_participants. The object owns its strings,
 * the gloox room and the participant records, but not the component. Once Detach has run, m_chat
 * is null and the room acts only locally.
 */
#include "online/chat/CorvixChatRoom.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <gloox/tag.h>

#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatClient.h"
#include "online/chat/CorvixChatRoomHandler.h"
#include "online/chat/CorvixMUCRoom.h"
#include "online/portable/VantorPortable.h"

namespace vantor
{

CorvixChatRoom::CorvixChatRoom(CorvixChat* chat, const char* roomJid, const char* name,
                               const char* nick)
    : m_chat(chat), m_name(QV_API_STRNEW(name ? name : "")),
      m_roomJid(QV_API_STRNEW(roomJid ? roomJid : ""))
{
    CorvixChatRoomHandler* handler = chat ? chat->GetRoomHandler() : nullptr;
    m_room = new CorvixMUCRoom(chat ? chat->m_client : nullptr,
                               gloox::JID(std::string(m_roomJid) + "/" + (nick ? nick : "")),
                               handler, handler);
    // Without a client the room is not registered and starts out left, yet the destructor calls
    // DetachRoom whenever m_chat is set, so that call must accept a room that was never attached.
    if (chat && chat->m_client)
        chat->AttachRoom(this);
    else
        m_room->disconnectLeave(gloox::EmptyString);
}

CorvixChatRoom::~CorvixChatRoom()
{
    delete m_room;
    if (m_chat)
        m_chat->DetachRoom(this);
    delete[] m_name;
    delete[] m_roomJid;
    for (_CorvixChatRoomParticipant* participant : m_participants) {
        delete[] participant->name;
        delete participant;
    }
}

void CorvixChatRoom::Detach()
{
    // Drops the gloox room's client pointer, which must not outlive the client. The null m_chat
    // then makes Invite and Decline return early and the destructor skip DetachRoom.
    m_room->disconnectLeave(gloox::EmptyString);
    m_chat = nullptr;
}

void CorvixChatRoom::Join()
{
    if (m_room->attached())
        m_room->join();
}

void CorvixChatRoom::Leave()
{
    if (m_chat && m_chat->m_connected && m_room->attached())
        m_room->leave(gloox::EmptyString);
    else
        m_room->disconnectLeave(gloox::EmptyString);
}

int CorvixChatRoom::SendChatMessage(const char* text)
{
    if (m_room->attached() && m_room->joined())
        m_room->send(text ? text : "");
    // The answer is 1 even when nothing was sent.
    return 1;
}

void CorvixChatRoom::Invite(const char* user, const char* reason, const char* inviterName)
{
    if (!m_chat || !user || !m_chat->GetDomain())
        return;
    char address[128];
    const int length = std::snprintf(address, sizeof(address), "%s@%s", user, m_chat->GetDomain());
    // snprintf answers the length it wanted, so 127 characters fit beside the terminator and 128
    // or more are refused rather than cut to a different address.
    if (length < 0 || size_t(length) >= sizeof(address)) {
        QV_DEBUG_OUT("[CorvixChatRoom] Invite refused: the address is too long\n");
        return;
    }
    m_room->invite(gloox::JID(address), reason ? reason : "", false,
                   inviterName ? inviterName : "");
}

void CorvixChatRoom::Decline(const char* room, const char* inviter, const char*)
{
    if (!m_chat || !m_chat->m_client || !room || !inviter)
        return;
    // m_room plays no part, so an invitation can be declined for a room never joined. The child
    // tags belong to message and send takes that over, so nothing is deleted here.
    gloox::Tag* message = new gloox::Tag("message");
    message->addAttribute("to", gloox::JID(room).bare());
    gloox::Tag* x = new gloox::Tag(message, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    gloox::Tag* decline = new gloox::Tag(x, "decline");
    decline->addAttribute("to", gloox::JID(inviter).bare());
    m_chat->m_client->send(message);
}

void CorvixChatRoom::OnParticipantPresence(const char* nick, int state)
{
    if (!nick)
        return;
    _CorvixChatRoomParticipant* participant = FindParticipant(nick);
    // The reports 1, 3, 5 add a nick, set it to 3 and remove it, while a 3 for an unknown nick is
    // ignored.
    if (state == 1 && !participant) {
        m_participants.push_back(new _CorvixChatRoomParticipant{QV_API_STRNEW(nick), 1});
    } else if (state >= 1 && state <= 4 && participant) {
        participant->status = state;
    } else if (state == 5) {
        RemoveParticipant(nick);
    }
}

_CorvixChatRoomParticipant* CorvixChatRoom::FindParticipant(const char* nick)
{
    for (_CorvixChatRoomParticipant* participant : m_participants)
        if (nick && QV_API_STRCMP(participant->name, nick) == 0)
            return participant;
    return nullptr;
}

int CorvixChatRoom::RemoveParticipant(const char* nick)
{
    _CorvixChatRoomParticipant* participant = FindParticipant(nick);
    if (!participant)
        return 0;
    // The pointer leaves the list before it is freed. Copies of it handed out earlier become
    // invalid, and later indexes move down by one.
    m_participants.erase(std::find(m_participants.begin(), m_participants.end(), participant));
    delete[] participant->name;
    delete participant;
    return 1;
}

int CorvixChatRoom::GetParticipantCount() const
{
    return int(m_participants.size());
}

_CorvixChatRoomParticipant* CorvixChatRoom::GetParticipant(int index)
{
    return index >= 0 && index < GetParticipantCount() ? m_participants[size_t(index)] : nullptr;
}

} // namespace vantor
