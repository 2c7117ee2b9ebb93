#pragma once

#include <map>
#include <string>

#include <gloox/chatstatehandler.h>
#include <gloox/messageeventhandler.h>
#include <gloox/messagehandler.h>
#include <gloox/messagesessionhandler.h>

namespace gloox
{
class ChatStateFilter;
class MessageEventFilter;
} // namespace gloox

namespace vantor
{

class CorvixChat;

//! Passes each message of a conversation to the component.
class CorvixChatMessageHandler : public gloox::MessageHandler
{
public:
    explicit CorvixChatMessageHandler(CorvixChat* chat) : m_chat(chat) {}
    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;
    CorvixChat* m_chat;
};

//! Message events reach no screen.
class CorvixChatEventHandler : public gloox::MessageEventHandler
{
public:
    explicit CorvixChatEventHandler(CorvixChat* chat) : m_chat(chat) {}
    void handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) override;
    CorvixChat* m_chat;
};

//! Chat states reach no screen.
class CorvixChatStateHandler : public gloox::ChatStateHandler
{
public:
    explicit CorvixChatStateHandler(CorvixChat* chat) : m_chat(chat) {}
    void handleChatState(const gloox::JID& from, gloox::ChatStateType state) override;
    CorvixChat* m_chat;
};

//! One conversation with a peer; the filters belong to the session.
struct CorvixChatSession
{
    gloox::MessageSession* messageSession = nullptr;
    gloox::MessageEventFilter* eventFilter = nullptr;
    gloox::ChatStateFilter* stateFilter = nullptr;
    CorvixChatEventHandler* eventHandler = nullptr;
    CorvixChatStateHandler* stateHandler = nullptr;
    CorvixChatMessageHandler* messageHandler = nullptr;
};

//! Keeps one conversation per peer (bare address) and announces the first
//! one of each peer.
class CorvixChatSessionHandler : public gloox::MessageSessionHandler
{
public:
    //! client: the one the sessions belong to.
    CorvixChatSessionHandler(CorvixChat* chat, gloox::ClientBase* client);
    ~CorvixChatSessionHandler() override;
    CorvixChatSessionHandler(const CorvixChatSessionHandler&) = delete;
    CorvixChatSessionHandler& operator=(const CorvixChatSessionHandler&) = delete;

    void handleMessageSession(gloox::MessageSession* session) override;

    CorvixChat* m_chat;
    std::map<std::string, CorvixChatSession> m_chatSessions;

private:
    void Attach(CorvixChatSession& record, gloox::MessageSession* session);
    void Dispose(CorvixChatSession& record);

    gloox::ClientBase* m_client;
};

} // namespace vantor
