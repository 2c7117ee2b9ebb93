#pragma once

#include <vector>

namespace vantor
{

class CorvixChat;
class CorvixMUCRoom;

//! A participant of a room as the chat screen keeps it: the nick and its
//! state (1 available, 2 free for chat, 3 away, 4 do not disturb).
struct _CorvixChatRoomParticipant
{
    char* name;
    int status;
};

//! One multi-user chat room of the player: joins, leaves, sends text,
//! invites friends with the player's display name and keeps the list of
//! participants that the chat screen maintains from presence reports.
class CorvixChatRoom
{
public:
    //! The room roomJid/nick on the component's client; the component's
    //! room handler hears it.
    CorvixChatRoom(CorvixChat* chat, const char* roomJid, const char* name, const char* nick);
    ~CorvixChatRoom();

    void Join();
    //! Leaves with an unavailable presence while connected, otherwise only
    //! marks the room left (nothing is sent).
    void Leave();
    //! A group message to the room; nothing while not joined.
    int SendChatMessage(const char* text);
    //! Invites user@domain (the name as given) with the reason and the
    //! inviter's display name.
    void Invite(const char* user, const char* reason, const char* inviterName);
    //! Declines the inviter's invitation to the room.
    void Decline(const char* room, const char* inviter, const char* nick);

    //! 1 adds the nick or makes it available, 2 to 4 set the state of a
    //! present nick, 5 removes it, others change nothing.
    void OnParticipantPresence(const char* nick, int state);
    _CorvixChatRoomParticipant* FindParticipant(const char* nick);
    int RemoveParticipant(const char* nick);
    int GetParticipantCount() const;
    _CorvixChatRoomParticipant* GetParticipant(int index);

    //! Called by the component when its client goes: the room is left
    //! locally and forgets the component.
    void Detach();

    CorvixChat* m_chat;
    CorvixMUCRoom* m_room = nullptr;
    char* m_name;
    char* m_roomJid;
    std::vector<_CorvixChatRoomParticipant*> m_participants;
};

} // namespace vantor
