/*
 * Extends gloox's room with an invitation that carries the inviter's display name and a way to
 * leave without sending anything. Both work on the base class's m_parent and m_joined.
 */
#include "online/chat/CorvixMUCRoom.h"

#include <gloox/clientbase.h>
#include <gloox/tag.h>

#include "online/chat/InvitorName.h"

namespace vantor
{

CorvixMUCRoom::CorvixMUCRoom(gloox::ClientBase* parent, const gloox::JID& nick,
                             gloox::MUCRoomHandler* roomHandler,
                             gloox::MUCRoomConfigHandler* configHandler)
    : MUCRoom(parent, nick, roomHandler, configHandler)
{}

void CorvixMUCRoom::invite(const gloox::JID& invitee, const std::string& reason, bool cont,
                           const std::string& inviterName)
{
    if (!m_parent || !m_joined)
        return;
    gloox::Tag* message = new gloox::Tag("message");
    message->addAttribute("to", name() + "@" + service());
    gloox::Tag* x = new gloox::Tag(message, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    gloox::Tag* invite = new gloox::Tag(x, "invite");
    invite->addAttribute("to", invitee.bare());
    if (!reason.empty())
        new gloox::Tag(invite, "reason", reason);
    if (cont)
        new gloox::Tag(invite, "continue");
    // The name hangs on the message itself, beside x, not inside the invite.
    if (!inviterName.empty())
        message->addChild(InvitorName(inviterName).tag());
    // send takes over the message with its children, so nothing is deleted here.
    m_parent->send(message);
}

void CorvixMUCRoom::disconnectLeave(const std::string&)
{
    // With both cleared, a later invite returns at once and does not touch a client that may be
    // gone.
    m_joined = false;
    m_parent = nullptr;
}

} // namespace vantor
