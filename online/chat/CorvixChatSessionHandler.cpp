/*
 * Follows gloox's one-to-one conversations and forwards their messages to the chat component.
 * handleMessageSession files each session under the peer's bare address and Attach hooks three
 * handlers to it; of these only the message handler passes anything on, while the event and state
 * handlers just log. The records own the handlers, and Dispose gives the sessions back to the
 * client, so this object has to be destroyed while the client still exists.
 */
#include "online/chat/CorvixChatSessionHandler.h"

#include <gloox/chatstatefilter.h>
#include <gloox/clientbase.h>
#include <gloox/message.h>
#include <gloox/messageeventfilter.h>
#include <gloox/messagesession.h>

#include "online/chat/CorvixChat.h"
#include "online/portable/VantorPortable.h"

namespace vantor
{

namespace
{

// Leaves out the resource, so a peer writing from two devices shares one key.
std::string bareAddress(const gloox::JID& jid)
{
    return jid.username() + "@" + jid.server();
}

} // namespace

void CorvixChatMessageHandler::handleMessage(const gloox::Message& msg, gloox::MessageSession*)
{
    QV_DEBUG_OUT("[CorvixChatMessageHandler] Message arrived\n");
    m_chat->OnChatMessageArrived(bareAddress(msg.from()).c_str(), msg.body().c_str());
}

void CorvixChatEventHandler::handleMessageEvent(const gloox::JID&, gloox::MessageEventType event)
{
    QV_DEBUG_OUT("[CorvixChatEventHandler] Event: %d\n", int(event));
}

void CorvixChatStateHandler::handleChatState(const gloox::JID&, gloox::ChatStateType state)
{
    QV_DEBUG_OUT("[CorvixChatStateHandler] State: %d\n", int(state));
}

CorvixChatSessionHandler::CorvixChatSessionHandler(CorvixChat* chat, gloox::ClientBase* client)
    : m_chat(chat), m_client(client)
{}

CorvixChatSessionHandler::~CorvixChatSessionHandler()
{
    for (auto& entry : m_chatSessions)
        Dispose(entry.second);
    m_chatSessions.clear();
}

void CorvixChatSessionHandler::Attach(CorvixChatSession& record, gloox::MessageSession* session)
{
    record.messageSession = session;
    record.messageHandler = new CorvixChatMessageHandler(m_chat);
    session->registerMessageHandler(record.messageHandler);
    record.eventFilter = new gloox::MessageEventFilter(session);
    record.eventHandler = new CorvixChatEventHandler(m_chat);
    record.eventFilter->registerMessageEventHandler(record.eventHandler);
    record.stateFilter = new gloox::ChatStateFilter(session);
    record.stateHandler = new CorvixChatStateHandler(m_chat);
    record.stateFilter->registerChatStateHandler(record.stateHandler);
}

// The session goes first because its filters still point at the handlers deleted next. Resetting
// the record leaves null pointers, so a second Dispose does nothing.
void CorvixChatSessionHandler::Dispose(CorvixChatSession& record)
{
    // The session deletes its filters.
    if (m_client && record.messageSession)
        m_client->disposeMessageSession(record.messageSession);
    delete record.eventHandler;
    delete record.stateHandler;
    delete record.messageHandler;
    record = CorvixChatSession();
}

void CorvixChatSessionHandler::handleMessageSession(gloox::MessageSession* session)
{
    if (!session)
        return;
    const std::string key = bareAddress(session->target());
    auto found = m_chatSessions.find(key);
    if (found != m_chatSessions.end()) {
        QV_DEBUG_OUT("[CorvixChatSessionHandler] Session replaced\n");
        // A later session of the same peer takes over the record without a new announcement. The
        // old contents are disposed first, or Attach would overwrite the only pointers to them.
        Dispose(found->second);
        Attach(found->second, session);
        return;
    }
    Attach(m_chatSessions[key], session);
    QV_DEBUG_OUT("[CorvixChatSessionHandler] Session created\n");
    m_chat->OnChatSessionCreated(key.c_str());
}

} // namespace vantor
