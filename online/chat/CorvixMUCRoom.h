#pragma once

#include <string>

#include <gloox/mucroom.h>

namespace vantor
{

//! gloox's room with two additions: an invitation that names the inviter,
//! and a local leave for a connection that is already gone.
class CorvixMUCRoom : public gloox::MUCRoom
{
public:
    CorvixMUCRoom(gloox::ClientBase* parent, const gloox::JID& nick,
                  gloox::MUCRoomHandler* roomHandler, gloox::MUCRoomConfigHandler* configHandler);

    //! While joined and attached: the mediated invitation to the invitee,
    //! with <reason> when given, <continue/> with the flag and
    //! <invitorName> when the name is not empty. Otherwise nothing.
    void invite(const gloox::JID& invitee, const std::string& reason, bool cont,
                const std::string& inviterName);
    //! Marks the room left and detaches it from its client without sending
    //! or unregistering anything; destroying it afterwards touches nothing.
    void disconnectLeave(const std::string& msg);

    bool joined() const { return m_joined; }
    bool attached() const { return m_parent != nullptr; }
};

} // namespace vantor
